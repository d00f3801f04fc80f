"""The metaclass of PyGObject's classes."""
from typing import Any


class GObjectMeta(type): ...


# The metaclass, in these stubs only, of the classes written without
# members: any attribute is Any, on the class (its constructors and
# functions) as on its instances.
class _AnyMembers(GObjectMeta):
    def __getattr__(cls, name: str) -> Any: ...
