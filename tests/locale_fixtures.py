"""A German locale for the tests that read the host's translated texts."""
import shutil
import subprocess

import pytest


@pytest.fixture(scope="session")
def german(tmp_path_factory):
    """Environment settings for a German locale: the system's, or a private
    one made with localedef (LOCPATH) where the system has none."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    settings = {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8", "LANGUAGE": "de"}
    if any(name.lower() in ("de_de.utf8", "de_de.utf-8") for name in listed):
        return settings
    if not shutil.which("localedef"):
        pytest.skip("no German locale and no localedef to make one (Debian: locales)")
    folder = tmp_path_factory.mktemp("locale")
    made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                           str(folder / "de_DE.UTF-8")], capture_output=True, text=True)
    if made.returncode not in (0, 1) or not (folder / "de_DE.UTF-8").exists():
        pytest.skip(f"localedef could not make de_DE.UTF-8: {made.stderr.strip()}")
    return dict(settings, LOCPATH=str(folder))
