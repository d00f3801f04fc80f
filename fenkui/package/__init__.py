"""The editor's widgets for plug-in dialogs.

Everything of the extension module _fenkui: 55 widget classes, the
enumeration classes with their constants and the module-level functions.
help() on any class or method says what it takes and returns; the type
stubs next to this file say the same to editors and type checkers.
"""
import _fenkui
from _fenkui import *  # noqa: F401,F403

from ._classdocs import CLASS_DOCS as _CLASS_DOCS
from ._version import __version__

__doc__ = _fenkui.__doc__
__all__ = [name for name in dir(_fenkui) if not name.startswith("_")]

# The module makes its classes without a doc string; gi's metaclass reads
# the class's own __doc__ entry, which type's setter writes.
for _name, _text in _CLASS_DOCS.items():
    _cls = getattr(_fenkui, _name, None)
    if isinstance(_cls, type) and _cls.__dict__.get("__doc__") is None:
        type.__dict__["__doc__"].__set__(_cls, _text)
del _name, _text, _cls
