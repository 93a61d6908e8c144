/*
 * Runs pieces of work through OrderedWork and checks what comes back to the caller. A piece is a
 * pair of callbacks handed to submit(): the first does the work, possibly on a worker thread, the
 * second delivers it in submit order. The tests vary the number of workers and the limit of pieces
 * in flight, then stop the run, throw from a piece or let time run out. Gates, rather than sleeps,
 * fix the order of events between threads where a test depends on it.
 */
#include "core/orderedwork.h"

#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Work of uneven length, so that later pieces often end before earlier ones.
void Spin(int piece)
{
    // volatile keeps the compiler from dropping a loop whose sum nobody reads.
    volatile unsigned sum = 0;
    // 7919 leaves 2 when divided by 13, so piece 6 makes 12 * 20000 = 240000 rounds and piece 7
    // only 20000: piece 7 tends to end first.
    for (int i = 0; i < ((piece * 7919) % 13) * 20000; ++i)
        sum = sum + unsigned(i);
}

// A gate a piece waits at until the test opens it.
class Gate {
public:
    // Once open, a gate stays open: later calls of pass() return at once.
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition covers a gate opened before the wait began as well as spurious wakeups.
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

} // namespace

class TestOrderedWork : public QObject {
    Q_OBJECT

private slots:
    void deliveriesComeInSubmitOrder_data();
    void deliveriesComeInSubmitOrder();
    void stopSkipsPiecesNotBegun();
    void stopFromAnotherThreadStillDeliversEveryPiece();
    void exceptionInAPieceReachesTheCaller_data();
    void exceptionInAPieceReachesTheCaller();
    void exceptionLeftInFlightIsDroppedSafely();
    void finishWithinTellsWhetherEveryPieceEnded();
};

void TestOrderedWork::deliveriesComeInSubmitOrder_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("inFlight");
    QTest::newRow("no worker: the caller does it all") << 0 << 4;
    QTest::newRow("one worker, one in flight") << 1 << 1;
    QTest::newRow("two workers") << 2 << 8;
    // With 8 workers and 3 pieces in flight, the limit and not the number of threads bounds what
    // runs at once.
    QTest::newRow("more workers than in flight") << 8 << 3;
    QTest::newRow("many in flight") << 4 << 64;
}

void TestOrderedWork::deliveriesComeInSubmitOrder()
{
    QFETCH(int, threads);
    QFETCH(int, inFlight);
    constexpr int kPieces = 300;
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> delivered;
    // Written by the deliveries without a lock, which holds as long as they run on the submitting
    // thread; the last check confirms that they did.
    bool offThread = false;
    {
        OrderedWork work(threads, size_t(inFlight));
        for (int i = 0; i < kPieces; ++i) {
            work.submit([i] { Spin(i); },
                [&, i] {
                    offThread = offThread || std::this_thread::get_id() != caller;
                    delivered.push_back(i);
                });
        }
        work.finish();
        QCOMPARE(work.piecesEnded(), kPieces);
    }
    QCOMPARE(int(delivered.size()), kPieces);
    for (int i = 0; i < kPieces; ++i)
        QCOMPARE(delivered[size_t(i)], i);
    QVERIFY(!offThread);
}

void TestOrderedWork::stopSkipsPiecesNotBegun()
{
    // One in flight: each piece ends before the next is queued, so the stop's place is exact.
    OrderedWork work(1, 1);
    std::vector<int> ran;
    std::vector<int> delivered;
    for (int i = 0; i < 10; ++i) {
        // The index is captured by value, since a piece can run after the loop has moved on.
        work.submit(
            [&, i] {
                ran.push_back(i);
                // Piece 4 stops the run from inside its own work. Pieces 5 to 9 then skip their
                // work but are still delivered and counted as ended.
                if (i == 4)
                    work.stop();
            },
            [&, i] { delivered.push_back(i); });
    }
    work.finish();
    QVERIFY(work.stopRequested());
    QCOMPARE(ran, std::vector<int>({ 0, 1, 2, 3, 4 }));
    QCOMPARE(delivered, std::vector<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    QCOMPARE(work.piecesEnded(), 10);
}

void TestOrderedWork::stopFromAnotherThreadStillDeliversEveryPiece()
{
    // The one worker is held in the first piece, so the others wait in the queue.
    Gate started;
    // Two gates: started tells the test that piece 0 is running, gate holds it there until the
    // stop has been made.
    Gate gate;
    std::atomic<int> ran { 0 };
    std::vector<int> delivered;
    // The limit of 100 lies above the 50 pieces; a smaller one could make submit() wait for piece
    // 0, which is held until after the loop.
    OrderedWork work(1, 100);
    work.submit(
        [&] {
            started.open();
            gate.pass();
            ++ran;
        },
        [&] { delivered.push_back(0); });
    for (int i = 1; i < 50; ++i)
        work.submit([&] { ++ran; }, [&, i] { delivered.push_back(i); });
    // Without this wait the stop could come before piece 0 has begun, and the count of pieces run
    // would be 0 instead of 1.
    started.pass();
    std::thread stopper([&] { work.stop(); });
    stopper.join();
    gate.open();
    work.finish();
    QCOMPARE(ran.load(), 1);
    QCOMPARE(int(delivered.size()), 50);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(delivered[size_t(i)], i);
}

void TestOrderedWork::exceptionInAPieceReachesTheCaller_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("inFlight");
    QTest::addColumn<int>("broken");
    QTest::newRow("no worker") << 0 << 4 << 3;
    QTest::newRow("one in flight") << 1 << 1 << 3;
    // With piece 0 broken, nothing at all may be delivered.
    QTest::newRow("the first piece") << 2 << 8 << 0;
    QTest::newRow("the last piece") << 4 << 16 << 39;
    QTest::newRow("in the middle") << 4 << 16 << 20;
}

void TestOrderedWork::exceptionInAPieceReachesTheCaller()
{
    QFETCH(int, threads);
    QFETCH(int, inFlight);
    QFETCH(int, broken);
    std::vector<int> delivered;
    QString caught;
    // Declared outside the try block so that its state can still be asked after the exception was
    // caught.
    OrderedWork work(threads, size_t(inFlight));
    try {
        // The exception may come out of a later submit() or out of finish(), so both stand inside
        // the try.
        for (int i = 0; i < 40; ++i) {
            work.submit(
                [i, broken] {
                    Spin(i);
                    if (i == broken)
                        throw std::runtime_error("piece broke");
                },
                [&, i] { delivered.push_back(i); });
        }
        work.finish();
    } catch (const std::runtime_error &error) {
        caught = QString::fromUtf8(error.what());
    }
    QCOMPARE(caught, QStringLiteral("piece broke"));
    QVERIFY(work.stopRequested());
    // Every piece before the broken one was delivered, none after it.
    QCOMPARE(int(delivered.size()), broken);
    for (int i = 0; i < broken; ++i)
        QCOMPARE(delivered[size_t(i)], i);
}

void TestOrderedWork::exceptionLeftInFlightIsDroppedSafely()
{
    // The caller leaves before the broken piece's turn: nothing is thrown from the destructor and
    // no delivery runs after it.
    Gate gate;
    // The counter and the gate are declared before the block, so they outlive the work that refers
    // to them.
    int delivered = 0;
    {
        OrderedWork work(2, 8);
        work.submit([&] { gate.pass(); }, [&] { ++delivered; });
        work.submit([] { throw std::logic_error("broken"); }, [&] { ++delivered; });
        work.submit([] {}, [&] { ++delivered; });
        // Until here piece 0 was held, so nothing behind it could be delivered during the submits
        // either. Opening the gate now keeps a worker from being stuck in it while the object is
        // destroyed.
        gate.open();
    }
    QCOMPARE(delivered, 0);
}

void TestOrderedWork::finishWithinTellsWhetherEveryPieceEnded()
{
    Gate gate;
    std::vector<int> delivered;
    OrderedWork work(1, 4);
    work.submit([] {}, [&] { delivered.push_back(0); });
    work.submit([&] { gate.pass(); }, [&] { delivered.push_back(1); });
    // The second piece cannot end while its gate is shut, so the answer must be false.
    QVERIFY(!work.finishWithin(1));
    // The first piece may or may not have been delivered by now, so 0 and 1 are both right.
    QVERIFY(delivered.size() <= 1);
    gate.open();
    // A call that ran out of time leaves the work usable, so it is repeated until it reports the
    // end.
    while (!work.finishWithin(50)) { }
    QCOMPARE(delivered, std::vector<int>({ 0, 1 }));
    QCOMPARE(work.piecesEnded(), 2);
}

QTEST_GUILESS_MAIN(TestOrderedWork)
#include "test_orderedwork.moc"
