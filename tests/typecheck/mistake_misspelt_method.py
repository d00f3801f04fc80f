"""A misspelt method of the editor's own widget."""
import fenkui

selector = fenkui.PageSelector()
selector.set_n_pages(3)
selector.set_page_count(3)  # error: set_page_count
