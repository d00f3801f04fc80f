"""The editor's widgets for plug-in dialogs.

Everything of the extension module _fenkui: 55 widget classes, the
enumeration classes with their constants and the module-level functions.
"""
import _fenkui
from _fenkui import *  # noqa: F401,F403

__doc__ = _fenkui.__doc__
__all__ = [name for name in dir(_fenkui) if not name.startswith("_")]
