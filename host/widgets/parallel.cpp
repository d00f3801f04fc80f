// A small pool of worker threads for the row loops of the pixel paths (see
// fenkparallel.h). The pool is made on first use and kept. After a job its
// threads watch for the next one for a short while before they sleep on a
// condition variable: a display converts frame after frame, and waking a
// sleeping thread costs tens of microseconds, as much as a part's work.
#include "fenkparallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Below this much work per part, waking a worker and moving the part's
// pixels into its cache costs more than the part takes on the caller's
// thread (measured: a megabyte that fits the caches goes faster alone).
constexpr gsize min_part_bytes = 1024 * 1024;
constexpr gint max_parts = 16;
constexpr auto watch_time = std::chrono::microseconds(100);

struct Job {
  FenkRowsFunc fn = nullptr;
  gpointer data = nullptr;
  gint n_rows = 0;
  gint n_parts = 0;
  std::atomic<gint> next_part{0};
  gint parts_done = 0;  // under Pool::mutex
};

void run_parts(Job *job) {
  for (;;) {
    const gint part = job->next_part.fetch_add(1);
    if (part >= job->n_parts) return;
    const gint64 first = gint64(job->n_rows) * part / job->n_parts;
    const gint64 end = gint64(job->n_rows) * (part + 1) / job->n_parts;
    job->fn(gint(first), gint(end), job->data);
  }
}

class Pool {
 public:
  explicit Pool(gint n_workers) {
    for (gint i = 0; i < n_workers; i++) std::thread([this] { work(); }).detach();
  }

  // False when another caller has the pool: the caller then runs alone.
  bool run(Job *job) {
    std::unique_lock<std::mutex> busy(in_use_, std::try_to_lock);
    if (!busy.owns_lock()) return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = job;
      seats_ = job->n_parts - 1;
      generation_.fetch_add(1);
    }
    // Workers still watching take the seats first (their caches hold the
    // last job's tables); sleeping ones are woken only for the rest. A
    // seat left empty costs nothing: the caller takes whatever part is left.
    for (gint i = watching_.load(); i < job->n_parts - 1; i++) wake_.notify_one();
    run_parts(job);
    std::unique_lock<std::mutex> lock(mutex_);
    seats_ = 0;  // from here no worker joins: job is the caller's
    if (active_.load() != 0) {
      // The workers' parts are as long as the caller's: they finish about
      // together, and a short watch saves a sleep and a wake-up.
      lock.unlock();
      watch([&] { return active_.load() == 0; });
      lock.lock();
      done_.wait(lock, [&] { return active_.load() == 0; });
    }
    job_ = nullptr;
    return true;
  }

 private:
  // Spins until ready() or watch_time has passed; true when ready.
  template <typename Ready>
  static bool watch(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + watch_time;
    for (unsigned spins = 0;; spins++) {
      if (ready()) return true;
      if ((spins & 63) == 63 && std::chrono::steady_clock::now() > until) return false;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
  }

  // A worker that took part in the last job watches for the next one
  // before it sleeps; one that found no seat sleeps at once.
  void work() {
    guint64 seen = 0;
    bool took_part = false;
    for (;;) {
      if (took_part) {
        watching_++;
        watch([&] { return generation_.load() != seen; });
        watching_--;
      }
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return generation_.load() != seen; });
      seen = generation_.load();
      took_part = seats_ > 0;
      if (!took_part) continue;
      seats_--;
      active_++;
      Job *job = job_;
      lock.unlock();
      run_parts(job);
      lock.lock();
      if (--active_ == 0) done_.notify_all();
    }
  }

  std::mutex in_use_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Job *job_ = nullptr;  // under mutex_
  gint seats_ = 0;      // workers that may still join job_, under mutex_
  std::atomic<guint64> generation_{0};  // written under mutex_
  std::atomic<gint> active_{0};         // written under mutex_
  std::atomic<gint> watching_{0};       // workers spinning for the next job
};

// The processor's threads, or FENK_PIXEL_THREADS when set (1: no workers),
// so that a machine of two cores can be tried on a larger one.
gint hardware_threads() {
  static const gint threads = [] {
    gint n = gint(std::max(1u, std::thread::hardware_concurrency()));
    if (const char *env = g_getenv("FENK_PIXEL_THREADS")) {
      const gint64 wanted = g_ascii_strtoll(env, nullptr, 10);
      if (wanted >= 1) n = gint(std::min<gint64>(wanted, n));
    }
    return n;
  }();
  return threads;
}

Pool &pool() {
  // Kept for the life of the process: its threads are never joined.
  static Pool *const shared = new Pool(std::min(hardware_threads(), max_parts) - 1);
  return *shared;
}

}  // namespace

gint fenk_parallel_parts(gint n_rows, gsize bytes_per_row) {
  if (n_rows <= 1 || hardware_threads() < 2) return 1;
  const gsize total = gsize(n_rows) * bytes_per_row;
  const gsize by_size = total / min_part_bytes;
  const gsize parts =
      std::min<gsize>({by_size, gsize(n_rows), gsize(hardware_threads()), gsize(max_parts)});
  return std::max<gint>(1, gint(parts));
}

void fenk_parallel_rows(gint n_rows, gsize bytes_per_row, FenkRowsFunc fn, gpointer data) {
  if (n_rows <= 0) return;
  const gint parts = fenk_parallel_parts(n_rows, bytes_per_row);
  if (parts > 1) {
    Job job;
    job.fn = fn;
    job.data = data;
    job.n_rows = n_rows;
    job.n_parts = parts;
    if (pool().run(&job)) return;
  }
  fn(0, n_rows, data);
}

gboolean fenk_pixel_simd_allowed(void) {
  static const gboolean allowed = g_strcmp0(g_getenv("FENK_PIXEL_SIMD"), "0") != 0;
  return allowed;
}

gboolean fenk_pixel_avx2_allowed(void) {
  static const gboolean allowed =
      fenk_pixel_simd_allowed() && g_strcmp0(g_getenv("FENK_PIXEL_SIMD"), "ssse3") != 0;
  return allowed;
}

gboolean fenk_pixel_wide_simd_allowed(void) {
  static const gboolean allowed =
      fenk_pixel_avx2_allowed() && g_strcmp0(g_getenv("FENK_PIXEL_SIMD"), "avx2") != 0;
  return allowed;
}
