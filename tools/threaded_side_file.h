#pragma once
// The side file of a conversion, formatted by a thread of its own: the
// reading thread copies each position message's or satellite list's
// records into a batch and goes on decoding, while the thread turns the
// batches into sentences, in order, through the writer. Batches are made
// once and reused: nothing is allocated per message.

#include "binr2_decoder.h"
#include "binr_decoder.h"
#include "nmea_writer.h"
#include "receiver_input.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

class ThreadedSideFile {
public:
    // `writer` is open; until Finish only the thread uses it.
    explicit ThreadedSideFile(NmeaWriter &writer);
    ThreadedSideFile(const ThreadedSideFile &) = delete;
    ThreadedSideFile &operator=(const ThreadedSideFile &) = delete;
    ~ThreadedSideFile() { Finish(); }

    // The decoder's result for the byte just pushed; other results than a
    // position message or a satellite list are left out.
    void Take(const BinrDecoder &decoder, int result);
    void Take(const Binr2Decoder &decoder, int result);
    // The frame just pushed into `input`.
    void Take(const ReceiverInput &input, const InputFrame &frame);
    // Hands over what is left and waits until all of it is written.
    void Finish();

private:
    struct BinrPosition {
        BinrPvtVector pvt;
        BinrDopAndCounts dop;
        BinrSolutionStatus status;
    };
    struct Binr2Position {
        Binr2Pvt pvt;
        Binr2TimeInfo time;
        Binr2UsedSatellites used;
    };
    using Message = std::variant<BinrPosition, BinrSatelliteList, Binr2Position, Binr2SatelliteList>;
    static constexpr size_t BatchSize = 256;
    static constexpr size_t BatchCount = 4;
    struct Batch {
        Message messages[BatchSize];
        size_t count = 0;
    };

    Message &NextSlot();
    void HandOver();
    void Run();
    void WriteOut(const Batch &batch);

    NmeaWriter &writer_;
    std::vector<std::unique_ptr<Batch>> batches_;
    Batch *filling_ = nullptr;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch *> full_; // for the thread, in order
    std::deque<Batch *> free_;
    bool finishing_ = false;
    std::thread thread_;
};
