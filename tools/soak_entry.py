"""Entry script for the soak run (tools/soak.py puts it in place of Assets/Python/PyMain.py in its
copy of the sample): runs the sample's own entry script, renamed SampleMain.py, unchanged, and once
a second logs the times between the frames of that second, in milliseconds: each as wall time and as
the CPU time the whole process (every thread of it) spent, "wall/cpu"."""

import time

from Assets.Python import SampleMain

_last = None
_last_cpu = None
_started = None
_times = []


def Initialize():
    SampleMain.Initialize()


def Update(dt):
    global _last, _last_cpu, _started
    now = time.monotonic()
    cpu = time.process_time()
    if _last is not None:
        _times.append("%.2f/%.2f" % ((now - _last) * 1000.0, (cpu - _last_cpu) * 1000.0))
    else:
        _started = now
    _last = now
    _last_cpu = cpu
    if _times and now - _started >= 1.0:
        print("SOAK frames " + " ".join(_times))
        _times.clear()
        _started = now
    SampleMain.Update(dt)


def Uninitialize():
    SampleMain.Uninitialize()
