// Runs inputs through a fuzz target without libFuzzer: each argument is an
// input file or a folder of them. Every input runs once; a failed check
// stops the program (abort), so a zero exit means every one held.
#include "fuzz_check.h"

#include <algorithm>
#include <vector>

static bool run_file(const char *path) {
  gchar *contents = nullptr;
  gsize length = 0;
  GError *error = nullptr;
  if (!g_file_get_contents(path, &contents, &length, &error)) {
    std::fprintf(stderr, "%s\n", error->message);
    g_error_free(error);
    return false;
  }
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(contents), length);
  g_free(contents);
  return true;
}

int main(int argc, char **argv) {
  int inputs = 0;
  for (int i = 1; i < argc; i++) {
    std::vector<std::string> paths;
    if (g_file_test(argv[i], G_FILE_TEST_IS_DIR)) {
      GDir *dir = g_dir_open(argv[i], 0, nullptr);
      for (const gchar *name; dir && (name = g_dir_read_name(dir));) {
        gchar *path = g_build_filename(argv[i], name, nullptr);
        paths.emplace_back(path);
        g_free(path);
      }
      if (dir) g_dir_close(dir);
      std::sort(paths.begin(), paths.end());
    } else {
      paths.emplace_back(argv[i]);
    }
    for (const std::string &path : paths) {
      if (!run_file(path.c_str())) return 2;
      inputs++;
    }
  }
  std::printf("%d inputs held\n", inputs);
  return 0;
}
