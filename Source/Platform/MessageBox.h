#pragma once

/// A message box with an OK button. Always writes "caption: text" to stderr through the log writer;
/// shows a blocking SDL dialog only when interactive: never with QUILLFEN_HEADLESS set, never without a
/// display. A null caption reads "Error"; a null text reads "". A stop signal (Platform/Process) closes
/// the dialog and returns; once a stop is requested no dialog is shown.
void ShowMessageBox(const char* caption, const char* text);

/// True when a dialog may be shown: QUILLFEN_HEADLESS is unset and DISPLAY or WAYLAND_DISPLAY is set.
bool IsInteractive();
