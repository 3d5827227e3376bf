// Packed serializer and the saved-game byte stack, each against a reference on the same data:
//   packed write / read of a synthetic object set vs copying the same field values into and
//   out of a flat buffer;
//   zlib stream into CRC frames (and back) vs zlib's own compress2 / uncompress at level 9.
// Each benchmark times our code and the reference in the same iteration; "ratio" is ours over
// the reference.
#include "engine/foundation/crcframe.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Collects everything written into a string. Writes append, so a reused instance must be cleared
// before the next run, as PackedWrite does.
class SStringOutput : public IOutputStream {
public:
    void Write(const void* src, unsigned long n) override { data.append(static_cast<const char*>(src), n); }
    std::string data;
};

// One ExchangeObject serves both directions: the stream decides whether a field is written or
// filled in. Reading therefore depends on the fields being exchanged in the same order as when
// they were written.
class SBenchObject : public ZSerializable {
public:
    void ExchangeObject(ISerializerStream& stream) override
    {
        stream.Exchange("m_iId", m_iId);
        stream.Exchange("m_afPosition", m_afPosition);
        stream.Exchange("m_fHealth", m_fHealth);
        stream.Exchange("m_uFlags", m_uFlags);
        stream.Exchange("m_sState", m_sState);
        stream.Exchange("m_bActive", m_bActive);
        stream.Exchange("m_dTimer", m_dTimer);
    }
    int m_iId = 0;
    float m_afPosition[3] = {};
    float m_fHealth = 0;
    unsigned m_uFlags = 0;
    short m_sState = 0;
    bool m_bActive = false;
    double m_dTimer = 0;
};

constexpr int kObjects = 20000;

std::vector<SBenchObject> MakeObjects()
{
    std::vector<SBenchObject> objects(kObjects);
    std::mt19937 rng(5);
    for (int i = 0; i < kObjects; ++i) {
        SBenchObject& o = objects[i];
        o.m_iId = i;
        for (float& f : o.m_afPosition) {
            f = static_cast<float>(rng() % 10000) * 0.25f;
        }
        o.m_fHealth = static_cast<float>(rng() % 100);
        o.m_uFlags = rng() & 0xFF;
        o.m_sState = static_cast<short>(rng() % 12);
        o.m_bActive = (rng() & 1) != 0;
        o.m_dTimer = i * 0.125;
    }
    return objects;
}

// Copies field by field, which leaves out the padding of the object: 4 + 12 + 4 + 4 + 2 + 1 + 8 =
// 35 bytes each, 700000 for the full set.
void FlatWrite(const std::vector<SBenchObject>& objects, std::string& out)
{
    out.clear();
    for (const SBenchObject& o : objects) {
        out.append(reinterpret_cast<const char*>(&o.m_iId), 4);
        out.append(reinterpret_cast<const char*>(o.m_afPosition), 12);
        out.append(reinterpret_cast<const char*>(&o.m_fHealth), 4);
        out.append(reinterpret_cast<const char*>(&o.m_uFlags), 4);
        out.append(reinterpret_cast<const char*>(&o.m_sState), 2);
        out.append(reinterpret_cast<const char*>(&o.m_bActive), 1);
        out.append(reinterpret_cast<const char*>(&o.m_dTimer), 8);
    }
}

// The offsets mirror the order in FlatWrite; the timer, for example, starts at 4 + 12 + 4 + 4 + 2
// + 1 = 27. Such offsets are not aligned, hence memcpy. The input must hold 35 bytes for every
// element of objects, and a new field means changing both functions and the step of 35.
void FlatRead(const std::string& in, std::vector<SBenchObject>& objects)
{
    const char* p = in.data();
    for (SBenchObject& o : objects) {
        std::memcpy(&o.m_iId, p, 4);
        std::memcpy(o.m_afPosition, p + 4, 12);
        std::memcpy(&o.m_fHealth, p + 16, 4);
        std::memcpy(&o.m_uFlags, p + 20, 4);
        std::memcpy(&o.m_sState, p + 24, 2);
        std::memcpy(&o.m_bActive, p + 26, 1);
        std::memcpy(&o.m_dTimer, p + 27, 8);
        p += 35;
    }
}

// Writes a container header with the count, then the objects one after another, then End. The
// vector is not const because ExchangeObject, shared with reading, takes its object as mutable.
void PackedWrite(std::vector<SBenchObject>& objects, unsigned type, SStringOutput& control, SStringOutput& data)
{
    control.data.clear();
    data.data.clear();
    ZPackedOutput out(control, &data, ISerializerStream::EType(type), ISerializerStream::CONTENT_SAVEGAME, false);
    unsigned count = static_cast<unsigned>(objects.size());
    out.ExchangeContainer(out.GetToken("objects"), count);
    for (SBenchObject& o : objects) {
        out.Exchange("object", o);
    }
    out.End();
}

// Mirrors PackedWrite: same container token, same object name, same order. The data stream is read
// through a buffering ZInputStream, the control stream directly. Each stream refers to the one
// declared before it, so the declaration order also ensures that the sources outlive their
// readers.
void PackedRead(const SStringOutput& control, const SStringOutput& data, std::vector<SBenchObject>& objects)
{
    ZMemoryInputStream controlIn(control.data.data(), static_cast<unsigned>(control.data.size()));
    ZMemoryInputStream dataIn(data.data.data(), static_cast<unsigned>(data.data.size()));
    ZInputStream dataBuffered(dataIn);
    ZPackedInput in(controlIn, &dataBuffered);
    unsigned count = 0;
    // The stored count is read to move past the header, but the loop runs over the vector, so the
    // caller must pass as many objects as were written.
    in.ExchangeContainer(in.GetToken("objects"), count);
    for (SBenchObject& o : objects) {
        in.Exchange("object", o);
    }
    in.End();
}

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Both times are totals over all iterations, while bytes is the amount for one. Because the
// benchmarks use manual time, the throughput refers to our code alone.
void Report(benchmark::State& state, double ours, double reference, size_t bytes)
{
    state.counters["ratio"] = ours / reference;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The output strings are kept between iterations and refilled each time, so after the loop data
// still holds one full result, whose size is reported. That size excludes the control stream.
void BM_PackedWrite(benchmark::State& state)
{
    std::vector<SBenchObject> objects = MakeObjects();
    SStringOutput control, data;
    std::string flat;
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        PackedWrite(objects, static_cast<unsigned>(state.range(0)), control, data);
        double t = Seconds(start);
        // Only this span becomes the reported time; the flat copy that follows enters the ratio
        // but not the benchmark's own figure.
        state.SetIterationTime(t);
        ours += t;
        start = Clock::now();
        FlatWrite(objects, flat);
        benchmark::DoNotOptimize(flat.data());
        reference += Seconds(start);
    }
    Report(state, ours, reference, data.data.size());
}
// The argument reaches the packed output as its stream type, so each value measures a different
// EType setting.
BENCHMARK(BM_PackedWrite)->Arg(0)->Arg(8)->Arg(15)->UseManualTime()->Unit(benchmark::kMillisecond);

// The packed and flat inputs are prepared once, outside the timing. Both readers overwrite the
// same loaded objects, which already have the right number of elements for either.
void BM_PackedRead(benchmark::State& state)
{
    std::vector<SBenchObject> objects = MakeObjects();
    SStringOutput control, data;
    PackedWrite(objects, static_cast<unsigned>(state.range(0)), control, data);
    std::string flat;
    FlatWrite(objects, flat);
    std::vector<SBenchObject> loaded(objects.size());
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        PackedRead(control, data, loaded);
        double t = Seconds(start);
        state.SetIterationTime(t);
        ours += t;
        start = Clock::now();
        FlatRead(flat, loaded);
        benchmark::DoNotOptimize(loaded.data());
        reference += Seconds(start);
    }
    Report(state, ours, reference, data.data.size());
}
BENCHMARK(BM_PackedRead)->Arg(0)->Arg(8)->Arg(15)->UseManualTime()->Unit(benchmark::kMillisecond);

// Returns only the data stream of a type 8 write; the control stream is discarded. Both
// compression benchmarks start from these bytes.
std::string SavedGameBytes()
{
    std::vector<SBenchObject> objects = MakeObjects();
    SStringOutput control, data;
    PackedWrite(objects, 8, control, data);
    return data.data;
}

void BM_CompressedFramedWrite(benchmark::State& state)
{
    std::string bytes = SavedGameBytes();
    // compressBound gives the worst-case size, so compress2 cannot run out of room even on
    // incompressible input.
    std::vector<unsigned char> zbuffer(compressBound(static_cast<uLong>(bytes.size())));
    double ours = 0, reference = 0;
    for (auto _ : state) {
        // A new sink for each iteration, since writes append and old frames would otherwise pile
        // up.
        SStringOutput framed;
        auto start = Clock::now();
        {
            // Data goes from zip through crc into framed. The inner scope destroys zip first and
            // crc second, before the clock is read, so whatever they still do on destruction is
            // part of the measured time.
            ZCRCOutputStream crc(framed);
            ZCompressedOutputStream zip(crc);
            zip.Write(bytes.data(), bytes.size());
        }
        double t = Seconds(start);
        state.SetIterationTime(t);
        ours += t;
        start = Clock::now();
        // On entry size is the room available, and compress2 replaces it with the compressed
        // length, so it has to be set anew on each pass.
        uLongf size = static_cast<uLongf>(zbuffer.size());
        compress2(zbuffer.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9);
        benchmark::DoNotOptimize(zbuffer.data());
        reference += Seconds(start);
    }
    Report(state, ours, reference, bytes.size());
}
BENCHMARK(BM_CompressedFramedWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

// Prepares the same bytes in two forms, framed by our streams and plain from compress2, then times
// reading each of them back.
void BM_CompressedFramedRead(benchmark::State& state)
{
    std::string bytes = SavedGameBytes();
    SStringOutput framed;
    {
        // The scope ends both output streams before framed is read.
        ZCRCOutputStream crc(framed);
        ZCompressedOutputStream zip(crc);
        zip.Write(bytes.data(), bytes.size());
    }
    std::vector<unsigned char> zbuffer(compressBound(static_cast<uLong>(bytes.size())));
    // Starts as the buffer's capacity and becomes the compressed length, which uncompress later
    // needs as its input size.
    uLongf zsize = static_cast<uLongf>(zbuffer.size());
    compress2(zbuffer.data(), &zsize, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9);
    // Sized to the exact uncompressed length, so either reader can deliver everything in a single
    // call. Both write into this one buffer.
    std::string out(bytes.size(), '\0');
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            // Reading uses up a stream, so the whole chain is rebuilt for each iteration, and its
            // construction and destruction count towards our time.
            ZMemoryInputStream source(framed.data.data(), static_cast<unsigned>(framed.data.size()));
            ZCRCInputStream crc(source);
            ZCompressedInputStream zip(crc);
            long got = zip.Read(out.data(), out.size());
            benchmark::DoNotOptimize(got);
        }
        double t = Seconds(start);
        state.SetIterationTime(t);
        ours += t;
        start = Clock::now();
        // uncompress also takes the capacity here and overwrites it with the length produced,
        // hence the fresh copy.
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(reinterpret_cast<Bytef*>(out.data()), &size, zbuffer.data(), zsize);
        benchmark::DoNotOptimize(out.data());
        reference += Seconds(start);
    }
    Report(state, ours, reference, bytes.size());
}
BENCHMARK(BM_CompressedFramedRead)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
