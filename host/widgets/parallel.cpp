// A small pool of worker threads for the row loops of the pixel paths (see
// fenkparallel.h). The pool is made on first use and kept: its threads
// wait on a condition variable between calls, so waking them costs a few
// microseconds, which a part of min_part_bytes repays many times over.
#include "fenkparallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Below this much work per part, the wake-up of a worker costs more than
// the part takes on the caller's own thread.
constexpr gsize min_part_bytes = 256 * 1024;
constexpr gint max_parts = 16;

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
      generation_++;
    }
    wake_.notify_all();
    run_parts(job);
    std::unique_lock<std::mutex> lock(mutex_);
    // Every worker that took the job reports; one that wakes late finds
    // no part left and touches nothing of it.
    done_.wait(lock, [&] { return active_ == 0; });
    job_ = nullptr;
    return true;
  }

 private:
  void work() {
    guint64 seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return generation_ != seen && job_; });
      seen = generation_;
      Job *job = job_;
      active_++;
      lock.unlock();
      run_parts(job);
      lock.lock();
      if (--active_ == 0) done_.notify_all();
    }
  }

  std::mutex in_use_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Job *job_ = nullptr;
  guint64 generation_ = 0;
  gint active_ = 0;
};

gint hardware_threads() {
  static const gint threads = gint(std::max(1u, std::thread::hardware_concurrency()));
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
