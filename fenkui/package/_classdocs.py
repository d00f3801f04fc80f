"""One line on what each class and enumeration of _fenkui is, in the groups
the reference shows: read from the module's own class records."""
import _fenkui

SECTIONS = []
for _name, _section, _text in _fenkui._classes:
    if not SECTIONS or SECTIONS[-1][0] != _section:
        _group = next((g for g in SECTIONS if g[0] == _section), None)
        if _group is None:
            SECTIONS.append((_section, {}))
    next(g for g in SECTIONS if g[0] == _section)[1][_name] = _text

CLASS_DOCS = {name: text for _, docs in SECTIONS for name, text in docs.items()}
del _name, _section, _text
