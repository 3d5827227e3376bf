// ZFactory<T>: sixteen buckets of class registration records, each bucket a chain linked
// through the records' m_pNext, newest first. The geom factory (ZGEOM::GetFactory) keys its
// buckets by class number, the routine factory (ZBaseConRout::GetFactory) by a hash of the
// registered name. Iteration visits buckets 0 to 15 in order and each chain in link order.
#pragma once

// The create function of a registered class; routine and scene-object classes each give their
// own form (baseconrout.h, classregistry.h).
template <class T, class Enable = void>
struct ZFactoryProducer;

template <class T>
class ZFactory {
public:
    using Record = typename T::ClassInfo;
    enum { kBuckets = 16 };

    struct Cursor {
        Record* m_pRecord;
        int m_iBucket;
        bool operator==(const Cursor& other) const
        {
            return m_pRecord == other.m_pRecord && m_iBucket == other.m_iBucket;
        }
    };

    // The first record of the lowest non-empty bucket, or End.
    Cursor Begin() const { return FirstFrom(0); }
    Cursor End() const { return Cursor{nullptr, kBuckets}; }
    // The next record along the chain, then the next non-empty bucket, ending at End.
    Cursor Next(const Cursor& cursor) const
    {
        if (!cursor.m_pRecord)
            return End();
        if (cursor.m_pRecord->m_pNext)
            return Cursor{cursor.m_pRecord->m_pNext, cursor.m_iBucket};
        return FirstFrom(cursor.m_iBucket + 1);
    }

    // Routine factory: the record registered under exactly this name, or null.
    Record* Find(const char* name) const;
    // Geom factory: the record of this class number, or null.
    Record* FindById(unsigned classNumber) const;
    // Links the record at the head of its bucket unless its key is present (first wins).
    // True when it was linked.
    bool Register(Record* record);

    Record* m_apBuckets[kBuckets] = {};

private:
    Cursor FirstFrom(int bucket) const
    {
        for (int b = bucket; b < kBuckets; ++b) {
            if (m_apBuckets[b])
                return Cursor{m_apBuckets[b], b};
        }
        return End();
    }
};
