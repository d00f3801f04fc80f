"""A malformed wrapper row does not compile: a row that names a keyword too
few or too many for its converters, a property constructor whose keywords,
properties and types disagree in number, or a host call with another number
of arguments than it has converters, is refused by the compiler with a text
that says what is wrong; so is a host module's row (hostrecords.h) with a
keyword too many. The well-formed rows beside them compile."""
import concurrent.futures
import os
import shlex
import shutil
import subprocess
import sysconfig

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SOURCE = r"""
#include "records.h"
#include "hostrecords.h"

namespace {
using namespace pyfenk;
using host::init_constructor;
using host::new_constructor;
using host::positional;

void host_set_range(GtkWidget *, double, double, double) {}
int build(PyObject *, double) { return 0; }
PyObject *body(PyObject *, double) { Py_RETURN_NONE; }
PyObject *make(PyTypeObject *, double) { Py_RETURN_NONE; }

const Method rows[] = {
#if ROW == 0
    call<host_set_range, Void, Float, Float, Float>("set_range", {"lower", "upper", "max_size"},
                                                    "Sets the range."),
    call<host_set_range, Void, Float, Float, Float>("set_range", named::gtype,
                                                    {"lower", "|upper", "max_size=1.0"},
                                                    "Sets the range."),
    property_constructor<gtk_label_get_type>({"label", "|angle"}, {"label", "angle"},
                                             {"str", "float"}, "Makes a label."),
    constructor<build, Float>({"value"}, "Makes one."),
    custom<body, Float>("take", {"value"}, "Takes one.", "None"),
    positional<body, Float>("take", {"value"}, "Takes one.", "None"),
    new_constructor<make, Float>(spelled("host.Thing"), {"|value=0.0"}, "Makes one."),
    init_constructor<build, Float>(named::module, {"value"}, "Makes one."),
#elif ROW == 1
    call<host_set_range, Void, Float, Float, Float>("set_range", {"lower", "upper"}, "Too few."),
#elif ROW == 2
    call<host_set_range, Void, Float, Float, Float>("set_range", {"a", "b", "c", "d"}, "Too many."),
#elif ROW == 3
    call<host_set_range, Void, Float, Float>("set_range", {"lower", "upper"}, "A converter short."),
#elif ROW == 4
    property_constructor<gtk_label_get_type>({"label", "angle"}, {"label"}, {"str", "float"},
                                             "A property short."),
#elif ROW == 5
    property_constructor<gtk_label_get_type>({"label"}, {"label"}, {"str", "float"},
                                             "A type too many."),
#elif ROW == 6
    constructor<build, Float>({"value", "other"}, "A keyword too many."),
#elif ROW == 7
    custom<body, Float>("take", named::module, {"value", "other"}, "A keyword too many.", "None"),
#elif ROW == 8
    positional<body, Float>("take", {"value", "other"}, "A keyword too many.", "None"),
#elif ROW == 9
    new_constructor<make, Float>(spelled("host.Thing"), {"value", "other"}, "A keyword too many."),
#elif ROW == 10
    init_constructor<build, Float>(named::module, {"value", "other"}, "A keyword too many."),
#endif
};
}  // namespace

const void *keep_rows = rows;
"""

# (row, what the compiler says), the well-formed rows first.
CASES = [
    (0, None),
    (1, "a row names one keyword per converter"),
    (2, "a row names one keyword per converter"),
    (3, "one converter per host argument"),
    (4, "a property constructor names one property per keyword"),
    (5, "a property constructor names the Python type of each keyword"),
    (6, "a row names one keyword per converter"),
    (7, "a row names one keyword per converter"),
    (8, "a row names one keyword per converter"),
    (9, "a row names one keyword per converter"),
    (10, "a row names one keyword per converter"),
]


def compiler_flags():
    compiler = shutil.which(os.environ.get("CXX", "c++"))
    pkg_config = shutil.which("pkg-config")
    if not compiler or not pkg_config:
        pytest.skip("needs a C++ compiler and pkg-config")
    found = subprocess.run([pkg_config, "--cflags", "gtk+-3.0", "pygobject-3.0"],
                           capture_output=True, text=True)
    if found.returncode != 0:
        pytest.skip("the GTK and PyGObject headers: " + found.stderr.strip())
    return [compiler, "-std=c++17", "-fsyntax-only", "-x", "c++",
            "-I" + sysconfig.get_paths()["include"], "-I" + os.path.join(ROOT, "fenkui", "core"),
            "-I" + os.path.join(ROOT, "host", "python"),
            "-I" + os.path.join(ROOT, "host", "include"), *shlex.split(found.stdout)]


@pytest.fixture(scope="module")
def compiled(tmp_path_factory):
    """{row: (return code, what the compiler printed)}, compiled side by side."""
    flags = compiler_flags()
    source = tmp_path_factory.mktemp("rows") / "rows.cpp"
    source.write_text(SOURCE)

    def build(row):
        run = subprocess.run(flags + [f"-DROW={row}", str(source)], capture_output=True,
                             text=True, stdin=subprocess.DEVNULL, timeout=300)
        return row, (run.returncode, run.stderr)

    with concurrent.futures.ThreadPoolExecutor(min(len(CASES), os.cpu_count() or 2)) as pool:
        return dict(pool.map(build, [row for row, _ in CASES]))


@pytest.mark.parametrize("row, refusal", CASES, ids=[f"row {r}" for r, _ in CASES])
def test_a_malformed_row_does_not_compile(compiled, row, refusal):
    status, printed = compiled[row]
    if refusal is None:
        assert status == 0, printed[-4000:]
    else:
        assert status != 0 and refusal in printed, printed[-4000:]
