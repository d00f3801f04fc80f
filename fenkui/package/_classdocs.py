"""One line on what each class of _fenkui is, in the groups the reference
shows. The methods carry their own documentation (the module's table); the
module makes its classes without one, so the package adds it."""

SECTIONS = [
    ("Dialogs", {
        "Dialog": "The plug-in's main dialog: title, role, response buttons and a help "
                  "function.",
        "ProcBrowserDialog": "A dialog that lists the editor's procedures, to search and pick "
                             "one.",
        "Browser": "A search pane: search entry and types, a result list and a details slot.",
    }),
    ("Choosers", {
        "IntComboBox": "A combo box of labelled integers, read and set by value.",
        "IntStore": "The list store behind IntComboBox: rows of (value, label).",
        "ImageComboBox": "A combo box of the open images, filtered by a constraint function.",
        "DrawableComboBox": "A combo box of the drawables of the open images, filtered by a "
                            "constraint function.",
        "ChannelComboBox": "A combo box of the channels of the open images, filtered by a "
                           "constraint function.",
        "LayerComboBox": "A combo box of the layers of the open images, filtered by a "
                         "constraint function.",
        "VectorsComboBox": "A combo box of the vectors (paths) of the open images, filtered by "
                           "a constraint function.",
        "EnumLabel": "A label that shows the description of one value of an enumeration.",
        "EnumComboBox": "A combo box of the values of an enumeration.",
        "EnumStore": "An IntStore filled with the values of an enumeration.",
        "StringComboBox": "A combo box over a tree model whose rows carry string ids.",
        "SelectButton": "The base of the resource buttons: shows a resource and opens its "
                        "chooser; signal \"resource-set\" (name, closing) on each choice in "
                        "the chooser and when it closes.",
        "PatternSelectButton": "A button that shows and chooses one of the editor's patterns; "
                               "signal \"pattern-set\" (name, width, height, closing) when "
                               "the pattern changes and when the chooser closes.",
        "PaletteSelectButton": "A button that shows and chooses one of the editor's palettes; "
                               "signal \"palette-set\" (name, closing) when the palette "
                               "changes and when the chooser closes.",
        "GradientSelectButton": "A button that shows and chooses one of the editor's "
                                "gradients; signal \"gradient-set\" (name, closing) when the "
                                "gradient changes and when the chooser closes.",
        "FontSelectButton": "A button that shows and chooses one of the editor's fonts; signal "
                            "\"font-set\" (name, closing) when the font changes and when the "
                            "chooser closes.",
        "BrushSelectButton": "A button that shows and chooses a brush with its opacity, "
                             "spacing and paint mode; signal \"brush-set\" (name, opacity, "
                             "spacing, paint mode, closing) when any of them changes and when "
                             "the chooser closes.",
    }),
    ("Colour", {
        "ColorArea": "An area that shows a colour, flat or over checks; a drag source and "
                     "target.",
        "ColorButton": "A button that shows a colour and opens a dialog to edit it.",
        "ColorHexEntry": "An entry of a colour as hexadecimal RGB.",
        "ColorScale": "A scale that shows and edits one channel of a colour.",
        "ColorSelection": "A colour editor with selectors, the new colour beside the old one.",
        "ColorSelector": "The base of the colour selectors, given a colour as RGB and HSV.",
        "ColorScales": "A colour selector of one scale per channel.",
        "ColorNotebook": "A colour selector with a page per selector class.",
        "ColorDisplay": "A display filter: converts pixels for display and can be configured. "
                        "A stack holds the filters added to it; keep your own reference to "
                        "one that no stack holds.",
        "ColorDisplayStack": "An ordered stack of display filters that converts pixels "
                             "through all of them. No widget holds a stack: keep your own "
                             "reference for as long as it is used (an attribute of the "
                             "dialog, say); one held only by a signal handler is collected.",
        "ColorProfileComboBox": "A combo box of colour profiles, with a row to pick another "
                                "file.",
        "ColorProfileStore": "The list store of colour profiles behind ColorProfileComboBox.",
    }),
    ("Previews", {
        "Preview": "The base of the previews: an area showing a region of a source, with "
                   "controls.",
        "PreviewArea": "The drawing area in which a preview shows pixels.",
        "AspectPreview": "A preview of a whole drawable, scaled down to fit.",
        "ScrolledPreview": "The base of the scrollable previews.",
        "DrawablePreview": "A scrollable preview of a drawable at full size.",
        "ZoomModel": "A zoom factor kept within a range.",
        "ZoomPreview": "A scrollable preview of a drawable at the factor of a zoom model.",
    }),
    ("Entries and layout", {
        "SizeEntry": "Fields of sizes with a unit and a resolution; made with GObject.new.",
        "UnitMenu": "The menu of units of a size entry.",
        "MemsizeEntry": "An entry of a memory size as a number and a unit.",
        "NumberPairEntry": "An entry of two numbers, such as a size or a ratio.",
        "OffsetArea": "An area for placing an image at an offset inside a new size.",
        "PageSelector": "A chooser of the pages of a document, with thumbnails and labels.",
        "PathEditor": "An editor of a search path, with writable directories marked.",
        "Button": "A button that also reports clicks with modifier keys.",
        "CellRendererColor": "A cell renderer that draws a colour.",
        "CellRendererToggle": "A toggle cell renderer drawn as an icon.",
        "ChainButton": "A chain that links two values, such as width and height.",
        "Frame": "A frame with a bold title and an indented child.",
        "HintBox": "A hint text beside an icon.",
        "PickButton": "A button that picks a colour from the screen.",
        "ProgressBar": "A progress bar that shows the progress the plug-in reports.",
        "Ruler": "A ruler with a range and a marker.",
    }),
    ("Enumerations", {
        "AspectType": "The aspect of a number pair: square, landscape or portrait.",
        "ChainPosition": "Where a chain button sits beside the values it links.",
        "ColorAreaType": "How a colour area shows alpha: flat, or over small or large checks.",
        "ColorSelectorChannel": "The channels of a colour selector.",
        "PageSelectorTarget": "What the pages of a page selector open as: images or layers.",
        "SizeEntryUpdatePolicy": "What a size entry updates as its values change: nothing, "
                                 "the size or the resolution.",
        "ZoomType": "How a zoom model zooms: in, out, to a factor.",
    }),
]

CLASS_DOCS = {name: text for _, docs in SECTIONS for name, text in docs.items()}
