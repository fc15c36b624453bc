"""Entry script for the soak run (tools/soak.py puts it in place of Assets/Python/PyMain.py in its
copy of the sample): runs the sample's own entry script, renamed SampleMain.py, unchanged, and once
a second logs the times between the frames of that second, in milliseconds."""

import time

from Assets.Python import SampleMain

_last = None
_started = None
_times = []


def Initialize():
    SampleMain.Initialize()


def Update(dt):
    global _last, _started
    now = time.monotonic()
    if _last is not None:
        _times.append((now - _last) * 1000.0)
    else:
        _started = now
    _last = now
    if _times and now - _started >= 1.0:
        print("SOAK frames " + " ".join("%.2f" % t for t in _times))
        _times.clear()
        _started = now
    SampleMain.Update(dt)


def Uninitialize():
    SampleMain.Uninitialize()
