"""One line on what each class and enumeration of _fenkui is, in the groups
the reference shows: read from the module's own class records."""
import _fenkui  # type: ignore[import]  # the extension module has no stub of its own

SECTIONS: "list[tuple[str, dict[str, str]]]" = []
for _name, _section, _text in _fenkui._classes:
    _group = next((g for g in SECTIONS if g[0] == _section), None)
    if _group is None:
        _group = (_section, {})
        SECTIONS.append(_group)
    _group[1][_name] = _text

CLASS_DOCS = {name: text for _, docs in SECTIONS for name, text in docs.items()}
del _name, _section, _text, _group
