/*
 * Moves decoded position and satellite records from the reading thread to a writing thread through
 * four reused batches. The Take overloads copy into the batch being filled; once full it joins a
 * queue, and Run writes it out and gives it back. The mutex guards the two queues and the
 * finishing flag, while the batch being filled belongs to the reading thread alone. Take must not
 * follow Finish, which gives that batch away.
 */
#include "threaded_side_file.h"

ThreadedSideFile::ThreadedSideFile(NmeaWriter &writer) : writer_(writer)
{
    for (size_t i = 0; i < BatchCount; ++i) {
        batches_.push_back(std::make_unique<Batch>());
        free_.push_back(batches_.back().get());
    }
    filling_ = free_.front();
    free_.pop_front();
    // Started last, since Run uses the queues at once.
    thread_ = std::thread([this] { Run(); });
}

void ThreadedSideFile::Take(const BinrDecoder &d, int result)
{
    if (result == BinrPvtVector::Id)
        NextSlot() = BinrPosition{d.PvtVector(), d.DopAndCounts(), d.SolutionStatus()};
    else if (result == BinrSatelliteList::Id)
        NextSlot() = d.SatelliteList();
}

void ThreadedSideFile::Take(const Binr2Decoder &d, int result)
{
    if (result == Binr2Pvt::Id)
        NextSlot() = Binr2Position{d.Pvt(), d.TimeInfo(), d.UsedSatellites()};
    else if (result == Binr2SatelliteList::Id)
        NextSlot() = d.SatelliteList();
}

void ThreadedSideFile::Take(const ReceiverInput &input, const InputFrame &frame)
{
    if (!frame.state)
        return;
    struct {
        ThreadedSideFile &file;
        int result;
        void operator()(const NmeaReader &) const {}
        void operator()(const BinrDecoder &decoder) const { file.Take(decoder, result); }
        void operator()(const Binr2Decoder &decoder) const { file.Take(decoder, result); }
    } take{*this, frame.result};
    input.Visit(take);
}

ThreadedSideFile::Message &ThreadedSideFile::NextSlot()
{
    // With 256 messages in the batch, the 257th hands it over and gets slot 0 of another.
    if (filling_->count == BatchSize)
        HandOver();
    return filling_->messages[filling_->count++];
}

// The filled batch goes to the thread; the next one to fill is one it has
// written out.
void ThreadedSideFile::HandOver()
{
    std::unique_lock lock(mutex_);
    full_.push_back(filling_);
    changed_.notify_all();
    // Blocks the reading thread while no written-out batch is free, which bounds the memory; the
    // wait releases the mutex so that Run can return one.
    changed_.wait(lock, [this] { return !free_.empty(); });
    filling_ = free_.front();
    free_.pop_front();
    filling_->count = 0;
}

void ThreadedSideFile::Finish()
{
    // A second call, as from the destructor after an explicit Finish, ends here.
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        full_.push_back(filling_);
        filling_ = nullptr;
        finishing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ThreadedSideFile::Run()
{
    for (;;) {
        Batch *batch = nullptr;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !full_.empty() || finishing_; });
            // Empty here means finishing, so batches still queued are written before the thread
            // ends.
            if (full_.empty())
                return;
            batch = full_.front();
            full_.pop_front();
        }
        // Written without the lock, so that the reading thread can go on filling.
        WriteOut(*batch);
        std::lock_guard lock(mutex_);
        batch->count = 0;
        free_.push_back(batch);
        changed_.notify_all();
    }
}

void ThreadedSideFile::WriteOut(const Batch &batch)
{
    for (size_t i = 0; i < batch.count; ++i) {
        const Message &m = batch.messages[i];
        if (const auto *p = std::get_if<BinrPosition>(&m))
            writer_.WriteBinrPosition(p->pvt, p->dop, p->status);
        else if (const auto *list = std::get_if<BinrSatelliteList>(&m))
            writer_.WriteBinrGsv(*list);
        else if (const auto *p2 = std::get_if<Binr2Position>(&m))
            writer_.WriteBinr2Position(p2->pvt, p2->time, p2->used);
        else
            writer_.WriteBinr2Gsv(std::get<Binr2SatelliteList>(m));
    }
}
