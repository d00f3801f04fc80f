"""The editor's images, layers, channels and vectors (type stubs of fenk).

Written by hand; tests/test_host_stubs.py checks them against the built module.
"""
from typing import Final

from gi.repository import GObject

import fenkcolor

RGB: Final[int]
GRAY: Final[int]
INDEXED: Final[int]
RGB_IMAGE: Final[int]
RGBA_IMAGE: Final[int]
GRAY_IMAGE: Final[int]
GRAYA_IMAGE: Final[int]
INDEXED_IMAGE: Final[int]
INDEXEDA_IMAGE: Final[int]
class LayerModeEffects(GObject.GEnum):
    """The paint modes of brushes and layers."""
    def __new__(cls, value: int) -> LayerModeEffects: ...
    NORMAL_MODE: Final[LayerModeEffects]
    DISSOLVE_MODE: Final[LayerModeEffects]
    BEHIND_MODE: Final[LayerModeEffects]
    MULTIPLY_MODE: Final[LayerModeEffects]
    DIVIDE_MODE: Final[LayerModeEffects]
    SCREEN_MODE: Final[LayerModeEffects]
    OVERLAY_MODE: Final[LayerModeEffects]
    DODGE_MODE: Final[LayerModeEffects]
    BURN_MODE: Final[LayerModeEffects]
    HARDLIGHT_MODE: Final[LayerModeEffects]
    SOFTLIGHT_MODE: Final[LayerModeEffects]
    GRAIN_EXTRACT_MODE: Final[LayerModeEffects]
    GRAIN_MERGE_MODE: Final[LayerModeEffects]
    DIFFERENCE_MODE: Final[LayerModeEffects]
    ADDITION_MODE: Final[LayerModeEffects]
    SUBTRACT_MODE: Final[LayerModeEffects]
    DARKEN_ONLY_MODE: Final[LayerModeEffects]
    LIGHTEN_ONLY_MODE: Final[LayerModeEffects]
    HUE_MODE: Final[LayerModeEffects]
    SATURATION_MODE: Final[LayerModeEffects]
    COLOR_MODE: Final[LayerModeEffects]
    VALUE_MODE: Final[LayerModeEffects]


NORMAL_MODE: Final[LayerModeEffects]
DISSOLVE_MODE: Final[LayerModeEffects]
BEHIND_MODE: Final[LayerModeEffects]
MULTIPLY_MODE: Final[LayerModeEffects]
DIVIDE_MODE: Final[LayerModeEffects]
SCREEN_MODE: Final[LayerModeEffects]
OVERLAY_MODE: Final[LayerModeEffects]
DODGE_MODE: Final[LayerModeEffects]
BURN_MODE: Final[LayerModeEffects]
HARDLIGHT_MODE: Final[LayerModeEffects]
SOFTLIGHT_MODE: Final[LayerModeEffects]
GRAIN_EXTRACT_MODE: Final[LayerModeEffects]
GRAIN_MERGE_MODE: Final[LayerModeEffects]
DIFFERENCE_MODE: Final[LayerModeEffects]
ADDITION_MODE: Final[LayerModeEffects]
SUBTRACT_MODE: Final[LayerModeEffects]
DARKEN_ONLY_MODE: Final[LayerModeEffects]
LIGHTEN_ONLY_MODE: Final[LayerModeEffects]
HUE_MODE: Final[LayerModeEffects]
SATURATION_MODE: Final[LayerModeEffects]
COLOR_MODE: Final[LayerModeEffects]
VALUE_MODE: Final[LayerModeEffects]


class error(RuntimeError):
    """What the editor refuses: an image or item that no longer exists, a failed creation."""


class Image:
    """An image open in the editor: Image(width, height, type=RGB)."""
    def __new__(cls, width: int, height: int, type: int = ...) -> Image: ...
    @property
    def ID(self) -> int: ...
    name: str
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    @property
    def base_type(self) -> int: ...
    @property
    def layers(self) -> list[Layer]: ...
    @property
    def channels(self) -> list[Channel]: ...
    @property
    def vectors(self) -> list[Vectors]: ...
    def delete(self) -> None: ...


class Drawable:
    """A layer or channel of an image; made only as fenk.Layer or fenk.Channel."""
    @property
    def ID(self) -> int: ...
    name: str
    @property
    def image(self) -> Image: ...
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    @property
    def bpp(self) -> int: ...
    @property
    def has_alpha(self) -> bool: ...
    @property
    def type(self) -> int: ...
    def get_pixels(self, x: int, y: int, width: int, height: int) -> bytes: ...
    def set_pixels(self, x: int, y: int, width: int, height: int,
                   buffer: bytes | bytearray | memoryview) -> None: ...
    def fill(self, pixel: bytes) -> None: ...
    def delete(self) -> None: ...


class Layer(Drawable):
    """Layer(image, name, width, height, type=RGBA_IMAGE, opacity=100.0, mode=NORMAL_MODE)."""
    def __new__(cls, image: Image, name: str, width: int, height: int, type: int = ...,
                opacity: float = ..., mode: int = ...) -> Layer: ...


class Channel(Drawable):
    """Channel(image, name, width, height, opacity=100.0, color=None)."""
    def __new__(cls, image: Image, name: str, width: int, height: int, opacity: float = ...,
                color: fenkcolor.RGB | None = ...) -> Channel: ...


class Vectors:
    """Vectors(image, name): a path of an image."""
    def __new__(cls, image: Image, name: str) -> Vectors: ...
    @property
    def ID(self) -> int: ...
    name: str
    @property
    def image(self) -> Image: ...
    def delete(self) -> None: ...


class Parasite:
    """Parasite(name, flags, data): named data attached to an image."""
    def __new__(cls, name: str, flags: int, data: bytes) -> Parasite: ...
    @property
    def name(self) -> str: ...
    @property
    def flags(self) -> int: ...
    @property
    def data(self) -> bytes: ...


class ProcedureParam(tuple[str, str, str]):
    """A parameter or return value of a procedure: (type, name, description)."""
    def __new__(cls, sequence: tuple[str, str, str], dict: dict[str, object] = ...) -> ProcedureParam: ...
    n_fields: Final[int]
    n_sequence_fields: Final[int]
    n_unnamed_fields: Final[int]
    @property
    def type(self) -> str: ...
    @property
    def name(self) -> str: ...
    @property
    def description(self) -> str: ...


class ProcedureInfo(tuple[str, str, str, str, str, str, str | None, str,
                          tuple[ProcedureParam, ...], tuple[ProcedureParam, ...]]):
    """What the procedure browser shows of a procedure; read-only (fenk.procedure_lookup)."""
    def __new__(cls, sequence: tuple[str, str, str, str, str, str, str | None, str,
                                     tuple[ProcedureParam, ...], tuple[ProcedureParam, ...]],
                dict: dict[str, object] = ...) -> ProcedureInfo: ...
    n_fields: Final[int]
    n_sequence_fields: Final[int]
    n_unnamed_fields: Final[int]
    @property
    def name(self) -> str: ...
    @property
    def blurb(self) -> str: ...
    @property
    def help(self) -> str: ...
    @property
    def author(self) -> str: ...
    @property
    def copyright(self) -> str: ...
    @property
    def date(self) -> str: ...
    @property
    def menu_path(self) -> str | None: ...
    @property
    def kind(self) -> str: ...
    @property
    def params(self) -> tuple[ProcedureParam, ...]: ...
    @property
    def return_vals(self) -> tuple[ProcedureParam, ...]: ...


def image_list() -> list[Image]: ...
def image_from_id(id: int, /) -> Image | None: ...
def item_from_id(id: int, /) -> Layer | Channel | Vectors | None: ...
def progress_init(message: str | None = ...) -> bool: ...
def progress_update(fraction: float, /) -> bool: ...
def live_object_count() -> int: ...
def brushes_get_list() -> list[str]: ...
def patterns_get_list() -> list[str]: ...
def gradients_get_list() -> list[str]: ...
def fonts_get_list() -> list[str]: ...
def palettes_get_list() -> list[str]: ...
def context_get_foreground() -> fenkcolor.RGB: ...
def context_set_foreground(color: fenkcolor.RGB) -> None: ...
def context_get_background() -> fenkcolor.RGB: ...
def context_set_background(color: fenkcolor.RGB) -> None: ...
def procedures_get_list() -> list[str]: ...
def procedure_lookup(name: str) -> ProcedureInfo: ...
def start_instance_count() -> None: ...
def instance_counts() -> dict[str, int]: ...
