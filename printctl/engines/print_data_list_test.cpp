#include "engines/print_data_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engines/engine_test_support.h"

namespace qx::testing {
namespace {

using printctl::CPrintData;
using printctl::CPrintDataList;

TEST(CPrintDataList, RemoveDeletesTheJobListedOrNot) {
  std::atomic<int> deleted{0};
  CPrintDataList list;
  list.Initialize();
  CPrintData* listed = ProbedJob(&deleted);
  list.Add(listed);
  EXPECT_EQ(1u, list.GetCount());
  list.Remove(listed);
  EXPECT_EQ(0u, list.GetCount());
  EXPECT_EQ(1, deleted.load());

  CPrintData* unlisted = ProbedJob(&deleted);
  list.Add(ProbedJob(&deleted));
  list.Remove(unlisted);
  EXPECT_EQ(2, deleted.load());
  EXPECT_EQ(1u, list.GetCount());  // the listed one stays
  list.Remove(nullptr);
  EXPECT_EQ(1u, list.GetCount());
}

TEST(CPrintDataList, RemoveTakesOutOnlyTheFirstEntryOfTheJob) {
  std::atomic<int> deleted{0};
  CPrintDataList list;
  list.Initialize();
  CPrintData* a = ProbedJob(&deleted);
  CPrintData* b = ProbedJob(&deleted);
  list.Add(a);
  list.Add(b);
  list.Remove(a);
  EXPECT_EQ(1u, list.GetCount());
  list.DeleteAll();  // deletes b once, and not a again
  EXPECT_EQ(2, deleted.load());
}

TEST(CPrintDataList, DeleteAllDeletesEveryJobFirstToLastAndEndsTheList) {
  std::atomic<int> deleted{0};
  std::vector<int> order;
  CPrintDataList list;
  list.Initialize();
  list.Initialize();  // a second attach step changes nothing
  for (int id = 1; id <= 4; ++id) list.Add(ProbedJob(&deleted, id, &order));
  list.DeleteAll();
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), order);
  EXPECT_EQ(0u, list.GetCount());

  // After detach a job's thread that ends removes nothing and deletes nothing.
  CPrintData* late = ProbedJob(&deleted, 5, &order);
  list.Add(late);
  EXPECT_EQ(0u, list.GetCount());
  list.Remove(late);
  EXPECT_EQ(4, deleted.load());
  delete late;
  EXPECT_EQ(5, deleted.load());
}

TEST(CPrintDataList, DoesNothingBeforeInitialize) {
  std::atomic<int> deleted{0};
  CPrintDataList list;
  CPrintData* data = ProbedJob(&deleted);
  list.Add(data);
  EXPECT_EQ(0u, list.GetCount());
  list.Remove(data);
  EXPECT_EQ(0, deleted.load());
  delete data;
}

// The list's destructor frees what detach did not.
TEST(CPrintDataList, DestructionDeletesWhatIsStillListed) {
  std::atomic<int> deleted{0};
  {
    CPrintDataList list;
    list.Initialize();
    list.Add(ProbedJob(&deleted));
    list.Add(ProbedJob(&deleted));
  }
  EXPECT_EQ(2, deleted.load());
}

// Job threads add and remove their jobs while others count them and detach may run at the end.
TEST(CPrintDataList, AddAndRemoveFromManyThreads) {
  constexpr int kThreads = 8;
  constexpr int kJobsPerThread = 300;
  std::atomic<int> deleted{0};
  CPrintDataList list;
  list.Initialize();
  std::atomic<bool> stop{false};
  std::thread counter([&] {
    while (!stop.load()) EXPECT_LE(list.GetCount(), static_cast<size_t>(kThreads * 2));
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kJobsPerThread; ++i) {
        CPrintData* first = ProbedJob(&deleted);
        CPrintData* second = ProbedJob(&deleted);
        list.Add(first);
        list.Add(second);
        list.Remove(first);
        list.Remove(second);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  stop.store(true);
  counter.join();
  EXPECT_EQ(0u, list.GetCount());
  EXPECT_EQ(kThreads * kJobsPerThread * 2, deleted.load());
}

// Jobs still running when detach comes are freed with the list, and a job removing itself at that
// moment is deleted exactly once.
TEST(CPrintDataList, DeleteAllWhileJobsRemoveThemselves) {
  constexpr int kJobs = 4000;
  std::atomic<int> deleted{0};
  CPrintDataList list;
  list.Initialize();
  std::vector<CPrintData*> jobs;
  for (int i = 0; i < kJobs; ++i) {
    jobs.push_back(ProbedJob(&deleted));
    list.Add(jobs.back());
  }
  std::atomic<bool> removing{false};
  std::thread remover([&] {
    for (int i = kJobs - 1; i >= kJobs / 2; --i) {
      list.Remove(jobs[i]);
      removing.store(true);
    }
  });
  while (!removing.load()) std::this_thread::yield();
  list.DeleteAll();
  remover.join();
  EXPECT_EQ(kJobs, deleted.load());
}

}  // namespace
}  // namespace qx::testing
