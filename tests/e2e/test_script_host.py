"""End-to-end runs of the script host: start-up, frames, shutdown and the scripts' failures."""

import unittest

from glowmoth_e2e import REPOSITORY, GameTestCase


class ScriptHost(GameTestCase):
    def test_constants_arrive_with_the_first_frame(self):
        run = self.run_game("startup_order")
        self.assertCleanExit(run)
        self.assertEqual(run.marks, [
            "import (False, False, False)",
            "initialize (False, False, False)",
            # Game.Points set by Initialize is overwritten by the initial value.
            "update (True, True, True) 65 123 37 8 0 True",
            "uninitialize 1",
        ])
        # Import-time code that reads a constant fails like any failing import.
        self.assertIn("AttributeError", run.stderr)
        self.assertIn("Failed to load file: Assets.Python.Reader", run.lines)

    def test_quit_from_update_runs_the_shutdown_in_order(self):
        run = self.run_game("shutdown_order")
        self.assertCleanExit(run)
        self.assertEqual(run.marks, [
            "walker 0",
            # Objects update before the game-state manager; the switch takes all of frame 1.
            "object Update", "state Load", "state Initialize",
            "object Update", "state Update",
            "object Update", "state Update", "quit",
            "state Uninitialize", "state Unload",
            "object Unintiailize 0",
            "main Uninitialize 3",
            "created during shutdown True",
        ])

    def test_a_script_that_fails_to_import_leaves_the_others_running(self):
        run = self.run_game("import_failure")
        self.assertCleanExit(run)
        self.assertIn("SyntaxError", run.stderr)
        self.assertIn("ValueError: refusing to import", run.stderr)
        failures = [line for line in run.lines if line.startswith("Failed to load file: ")]
        self.assertEqual(failures, ["Failed to load file: Assets.Python.Broken",
                                    "Failed to load file: Assets.Python.Raises"])
        self.assertEqual(run.marks, ["good imported", "raises importing", "initialize",
                                     "broken object True", "update"])
        self.assertEqual(run.count("ERROR: Attempt to call a Python Object Creation function that does not "
                                   "exist. Broken.py: Create"), 1)

    def test_raising_scripts_print_their_tracebacks_and_the_game_goes_on(self):
        run = self.run_game("raising_scripts")
        self.assertCleanExit(run)
        self.assertEqual(run.count("RuntimeError: initialize fails"), 1)
        self.assertEqual(run.count("KeyError: 'update fails'"), 1)
        self.assertEqual(run.count("ZeroDivisionError"), 3, "one traceback per frame")
        # A script object without PostInitialize: one traceback at creation, Update every frame.
        self.assertEqual(run.count("'Partial' object has no attribute 'PostInitialize'"), 1)
        self.assertEqual(run.marks.count("partial update"), 3)
        # None as the script object: every call on it fails, every time.
        for method, times in (("Initialize", 1), ("PostInitialize", 1), ("Update", 3), ("Unintiailize", 1)):
            self.assertEqual(run.count("'NoneType' object has no attribute '%s'" % method), times, method)
        self.assertEqual(run.count("ERROR: Attempt to call a Python Object Creation function that does not "
                                   "exist. Raiser.py: NoSuchFunction"), 1)
        self.assertEqual([m for m in run.marks if m.startswith(("frame", "main"))],
                         ["frame 1", "frame 2", "frame 3", "main Uninitialize"])

    def test_system_exit_from_any_script_is_printed_and_the_game_goes_on(self):
        # Every place the engine runs script code, each ended in one of the ways a script can ask the
        # process to end; the fixture's Leave.py raises it there once.
        rows = (
            ("import", "sys.exit", 3),
            ("main Initialize", "exit", 4),
            ("main Update", "quit", 5),
            ("main Uninitialize", "raise", 6),
            ("object Update", "sys.exit", 7),
            ("object Unintiailize", "raise", 8),
            ("state Load", "exit", 9),
            ("state Update", "sys.exit", 10),
            ("state Unload", "quit", 11),
            ("snippet", "sys.exit", 12),
            # Kept under a constant's name by Initialize, let go when the engine writes the constants.
            ("constants", "sys.exit", 13),
        )
        every_run = [
            "walker 0",
            "object Update", "state Load", "state Initialize", "frame 1",
            "object Update", "state Update", "frame 2",
            "object Update", "state Update", "frame 3",
            "state Uninitialize", "state Unload", "object Unintiailize 0", "main Uninitialize 3",
        ]
        for place, form, code in rows:
            with self.subTest(place=place, form=form):
                run = self.run_game("script_exits", env={
                    "E2E_EXIT": place, "E2E_EXIT_FORM": form, "E2E_EXIT_CODE": str(code)})
                self.assertCleanExit(run)
                self.assertEqual(run.marks.count("exit " + place), 1, run.stderr)
                self.assertEqual([mark for mark in run.marks if not mark.startswith("exit ")], every_run)
                self.assertIn("SystemExit: %d" % code, run.lines)
                self.assertIn("Traceback (most recent call last):", run.lines)
                self.assertIsNotNone(run.config, "the start-up save ran")
                if place == "import":
                    self.assertIn("Failed to load file: Assets.Python.Importer", run.lines)
                if place == "snippet":
                    self.assertIn("ERROR: There was an error in the following code:", run.lines)

    def test_wrong_arguments_write_one_line_and_give_none(self):
        run = self.run_game("argument_errors")
        self.assertCleanExit(run)
        self.assertIn("ERROR: Config.GetDataAsInt takes 2 parameters", run.lines)
        self.assertIn("ERROR: Engine.Quit takes 0 parameters", run.lines)
        self.assertEqual(run.count("ERROR: Config.GetDataAsInt takes 2 parameters"), 2)
        conversions = [line for line in run.lines if " cannot be converted to " in line]
        self.assertEqual(len(conversions), 2, run.stderr)
        for line in conversions:
            self.assertTrue(line.startswith("ERROR: Config.GetDataAsInt parameter "), line)
            self.assertTrue(line.endswith(" cannot be converted to string"), line)
        self.assertEqual(run.marks, [
            "one argument None", "three arguments None", "quit with an argument did not quit",
            "number for text None", "text outside ASCII None", "float for int 2", "second frame",
        ])
        self.assertNotIn("Traceback", run.stderr, "scripts never receive an exception from the binding")

    def test_game_states_switch_at_the_frame_boundary(self):
        run = self.run_game("state_switching")
        self.assertCleanExit(run)
        self.assertEqual(run.marks, [
            "current before None",
            "A Load", "A Initialize", "frame 1 A",
            "A Update float", "frame 2 A",
            "A Uninitialize", "A Unload", "shared Load 0", "shared Initialize 0", "frame 3 B",
            "shared Update 1", "frame 4 B",
            # Two states of one script: the module and its globals carry over.
            "shared Uninitialize 1", "shared Unload 1", "shared Load 1", "shared Initialize 1", "frame 5 C",
            "shared Update 2", "frame 6 C",
            # A state whose script is missing runs nothing, silently.
            "shared Uninitialize 2", "shared Unload 2", "frame 7 Nowhere",
            "frame 8 Nowhere",
        ])
        self.assertNotIn("Traceback", run.stderr)

    def test_scripted_objects_come_from_archetypes(self):
        run = self.run_game("scripted_objects")
        self.assertCleanExit(run)
        self.assertIn("ERROR: PythonObject component in Assets/GameObjects/NoScript.xml is missing <Script>.",
                      run.lines)
        self.assertEqual(run.count("ERROR: Attempt to call a Python Object Creation function that does not "
                                   "exist. : Create"), 1)
        self.assertEqual(run.marks, [
            "create 0 Walking Mover 0.0", "mover Initialize 0", "mover PostInitialize",
            "created 0 Walking Mover",
            "first Initialize 1", "second Initialize 1", "first PostInitialize", "second PostInitialize",
            "twin first first",
            "no script object None None",
            "unknown key -1",
            "self Initialize 3", "self PostInitialize",
            # Deleting itself from its own Update: the Update completes, the object goes at the
            # end of the frame.
            "mover Update float", "self deletion asked True", "main frame 1 1", "self Unintiailize",
            "mover Update float", "main frame 2 2",
            "mover Unintiailize",  # the posted deletion, at the end of frame 2
            "main frame 3 2", "kept 2 None",
            "first Unintiailize", "second Unintiailize",
        ])

    def test_freed_ids_are_reused_oldest_first(self):
        run = self.run_game("fifo_ids")
        self.assertCleanExit(run)
        self.assertEqual(run.marks, [
            "first ids [0, 1, 2]",
            "same frame True True",
            "next frame False False True",
            "reused ids [1, 0, 3]",
        ])

    def test_start_up_save_writes_config_xml(self):
        run = self.run_game("startup_save")
        self.assertCleanExit(run)
        self.assertIsNotNone(run.config, "config.xml written before the first frame")
        self.assertEqual(run.config_value("Game", "Tutorial"), "True")
        self.assertEqual(run.marks, ["tutorial True"])

        seeded = ("<Quillfen>\n  <Game>\n    <Tutorial>False</Tutorial>\n  </Game>\n"
                  "  <E2E>\n    <Answer>41</Answer>\n  </E2E>\n</Quillfen>\n")
        run = self.run_game("startup_save", config=seeded)
        self.assertCleanExit(run)
        self.assertEqual(run.config_value("Game", "Tutorial"), "False", "a stored value stays")
        self.assertEqual(run.config_value("E2E", "Answer"), "42")
        self.assertEqual(run.marks, ["tutorial False"])

    def test_the_games_own_scripts_start_cleanly(self):
        # The game runs until its window closes: the time limit ends this run.
        run = self.run_game(str(REPOSITORY), timeout=5)
        self.assertTrue(run.timed_out, "ended on its own with %s; stderr:\n%s" % (run.exit_code, run.stderr))
        self.assertEqual(run.stdout, "")
        for failure in ("Traceback", "Failed to load file", "Error importing", "Could not create module"):
            self.assertNotIn(failure, run.stderr)
        self.assertFalse(run.bytecode_written)
        self.assertEqual(run.config_value("Game", "Tutorial"), "True", "the start-up save ran")


if __name__ == "__main__":
    unittest.main()
