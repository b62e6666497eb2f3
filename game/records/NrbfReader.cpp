/*
 * Parses one binary-serialized object stream from a byte span into a Document of flat class and
 * object tables. ReadStream builds a Parser, whose Run checks the header, reads records up to
 * MessageEnd and then fills in references. Objects refer to each other by index into doc_.objects,
 * while ids_ maps stream ids to those indexes. Class and array readers fill their slots through
 * ReadSlot, which calls back into ReadRecordBody for nested records. Bad input throws ParseError
 * from any depth, and ReadStream turns it into an error string.
 */
#include "game/records/NrbfReader.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace nrbf {
namespace {

using enum RecordType;

// Thrown only through Fail and caught in ReadStream, so the parsing methods need no error returns
// and a partly built Document is dropped with the Parser.
struct ParseError {
    std::string message;
};

[[noreturn]] void Fail(std::string message) { throw ParseError{std::move(message)}; }

// ReadPrimitiveType calls this before casting a raw byte to the enum. Within 1 to 18 only 4 is
// refused, so 0, 4 and 19 all fail.
bool ValidPrimitive(std::uint8_t p) { return p >= 1 && p <= 18 && p != 4; }

// Holds the state of a single parse. It keeps a view of the bytes and a reference to the limits,
// so both must outlive it, and Run moves doc_ out, so each instance serves one Run.
class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, std::size_t offset, const ReadLimits& limits)
        : bytes_(bytes), pos_(offset), limits_(limits) {
        // A guess from the size (records take a few dozen bytes each) saves most regrowth.
        std::size_t guess = std::min<std::size_t>((bytes.size() - std::min(offset, bytes.size())) / 40 + 8, 4096);
        // With 4000 bytes left the guess is 4000 / 40 + 8 = 108 entries. The cap of 4096 keeps a
        // large input from reserving much memory before a single record has been checked.
        doc_.objects.reserve(guess);
        ids_.reserve(guess);
        doc_.classes.reserve(16);
    }

    // Reads the whole stream and sets endOffset just past the MessageEnd byte. endOffset is
    // written only once everything has succeeded.
    Document Run(std::size_t& endOffset) {
        if (Record() != SerializedStreamHeader) Fail("missing stream header");
        std::int32_t rootId = I32();
        I32();  // header id
        std::int32_t major = I32(), minor = I32();
        if (major != 1 || minor != 0) Fail("unsupported format version");
        for (;;) {
            RecordType rt = Record();
            if (rt == MessageEnd) break;
            if (rt == BinaryLibrary) { ReadLibrary(); continue; }
            Value v = ReadRecordBody(rt, 0, false);
            if (v.kind != Value::Kind::Object) Fail("top-level record is not an object");
        }
        // Must wait until MessageEnd, because a reference may name an object that is stored later
        // in the stream.
        ResolveReferences();
        auto it = ids_.find(rootId);
        if (it == ids_.end()) Fail("root object missing");
        doc_.root = Value::Ref(it->second);
        endOffset = pos_;
        return std::move(doc_);
    }

private:
    // ---- primitive input ----
    void Need(std::size_t n) const {
        // pos_ never exceeds the size, so the subtraction cannot wrap, whereas pos_ + n could
        // overflow for a huge n. Every read goes through this check before it touches bytes_ or
        // moves pos_.
        if (n > bytes_.size() - pos_) Fail("unexpected end of stream");
    }
    std::uint8_t U8() { Need(1); return bytes_[pos_++]; }
    RecordType Record() { return static_cast<RecordType>(U8()); }
    template <typename T> T Raw() {
        Need(sizeof(T));
        T v;
        // Copying avoids an unaligned read, since values sit at arbitrary byte offsets in the
        // stream.
        std::memcpy(&v, bytes_.data() + pos_, sizeof(T));  // the format is little-endian, as are our targets
        pos_ += sizeof(T);
        return v;
    }
    std::int32_t I32() { return Raw<std::int32_t>(); }
    // For lengths and counts, which the format stores as signed. Rejecting negatives here lets
    // callers cast the result to size_t without getting a huge number.
    std::int32_t Count() {
        std::int32_t n = I32();
        if (n < 0) Fail("negative count");
        return n;
    }
    // The length prefix holds 7 bits per byte, lowest group first, with the high bit set on every
    // byte but the last. Bytes 0x96 0x01 give 0x16 + (1 << 7) = 150. A sixth prefix byte is
    // refused.
    std::string String() {
        std::uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail("bad string length");
            std::uint8_t b = U8();
            len |= std::uint32_t(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        if (len > 0x7fffffffu) Fail("bad string length");
        // Comes before the string is built, so a false length fails without allocating that much
        // memory.
        Need(len);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
        pos_ += len;
        return s;
    }

    // Reads a bare value with no record header. Signed types, Char and the two time types go to
    // v.i, unsigned ones to v.u. Decimal and String are stored as text in an object of their own
    // that is never passed to Register, so no reference in the stream can name it.
    Value Primitive(PrimitiveType t) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.primitive = t;
        switch (t) {
        case PrimitiveType::Boolean: v.b = U8() != 0; break;
        case PrimitiveType::Byte: v.u = U8(); break;
        case PrimitiveType::SByte: v.i = static_cast<std::int8_t>(U8()); break;
        case PrimitiveType::Int16: v.i = Raw<std::int16_t>(); break;
        case PrimitiveType::UInt16: v.u = Raw<std::uint16_t>(); break;
        case PrimitiveType::Int32: v.i = Raw<std::int32_t>(); break;
        case PrimitiveType::UInt32: v.u = Raw<std::uint32_t>(); break;
        case PrimitiveType::Int64: case PrimitiveType::DateTime: case PrimitiveType::TimeSpan: v.i = Raw<std::int64_t>(); break;
        case PrimitiveType::UInt64: v.u = Raw<std::uint64_t>(); break;
        case PrimitiveType::Single: v.f = Raw<float>(); break;
        case PrimitiveType::Double: v.d = Raw<double>(); break;
        case PrimitiveType::Char: v.i = Utf8Char(); break;
        case PrimitiveType::Decimal: {
            Object o;
            o.kind = Object::Kind::String;
            o.text = String();
            // The value stays of kind Primitive and only points at its text, unlike String below,
            // which becomes an ordinary object reference.
            v.object = NewObject(std::move(o));
            break;
        }
        case PrimitiveType::String: {
            Object o;
            o.kind = Object::Kind::String;
            o.text = String();
            return Value::Ref(NewObject(std::move(o)));
        }
        case PrimitiveType::Null: return Value::Null();
        default: Fail("bad primitive type");
        }
        return v;
    }
    // A Char is stored as UTF-8 of one to four bytes, with the lead byte giving the number that
    // follow. For E2 82 AC, extra is 2 and the mask 0x3f >> 2 leaves 2, then (2 << 6) | 2 = 130
    // and (130 << 6) | 0x2c = 0x20AC.
    std::int64_t Utf8Char() {
        std::uint8_t b = U8();
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0) Fail("bad char");
        std::uint32_t cp = extra == 0 ? b : b & (0x3f >> extra);
        for (int k = 0; k < extra; ++k) {
            std::uint8_t c = U8();
            if ((c & 0xc0) != 0x80) Fail("bad char");
            cp = (cp << 6) | (c & 0x3f);
        }
        return cp;
    }
    // The fewest bytes a value of this type can take, used to check an array's length against the
    // remaining input before allocating. Char, Decimal and String vary in size and count as 1, the
    // least each can occupy.
    std::size_t PrimitiveSize(PrimitiveType t) const {
        switch (t) {
        case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::SByte: case PrimitiveType::Char: return 1;
        case PrimitiveType::Int16: case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32: case PrimitiveType::UInt32: case PrimitiveType::Single: return 4;
        case PrimitiveType::Null: return 0;
        default: return t == PrimitiveType::Decimal || t == PrimitiveType::String ? 1 : 8;
        }
    }
    PrimitiveType ReadPrimitiveType() {
        std::uint8_t p = U8();
        if (!ValidPrimitive(p)) Fail("bad primitive type");
        return static_cast<PrimitiveType>(p);
    }

    // ---- bookkeeping ----
    ObjectIndex NewObject(Object o) {
        // Checked before the push, so the table never grows past the limit. Callers keep the
        // returned index rather than a pointer, because later pushes may move the objects.
        if (doc_.objects.size() >= limits_.maxObjects) Fail("too many objects");
        doc_.objects.push_back(std::move(o));
        return static_cast<ObjectIndex>(doc_.objects.size() - 1);
    }
    // Ids must be unique across strings, classes and arrays alike, since references and
    // ClassWithId look them up in this one map.
    void Register(std::int32_t id, ObjectIndex index) {
        if (!ids_.emplace(id, index).second) Fail("duplicate object id");
    }
    // Adds to a total kept for the whole document, so many middling arrays are bounded as well as
    // one large one. Call it before allocating the slots. values_ never exceeds the limit, so the
    // subtraction cannot wrap.
    void CountValues(std::size_t n) {
        if (n > limits_.maxValues - values_) Fail("too many values");
        values_ += n;
    }
    // A library record must come before the first class or type that names its id, because the
    // lookup happens at once and is not deferred as object references are.
    const std::string& Library(std::int32_t id) {
        auto it = libraries_.find(id);
        if (it == libraries_.end()) Fail("unknown library");
        return it->second;
    }
    void ReadLibrary() {
        std::int32_t id = I32();
        std::string name = String();
        if (libraries_.size() >= limits_.maxObjects) Fail("too many libraries");
        if (!libraries_.emplace(id, std::move(name)).second) Fail("duplicate library id");
    }

    // Reads whatever follows a type byte: a primitive type, a class name, a class name with
    // library id, or nothing for the other kinds.
    TypeInfo AdditionalInfo(BinaryType bt) {
        TypeInfo t;
        t.binary = bt;
        switch (bt) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            t.primitive = ReadPrimitiveType();
            // A Null element would take no bytes, so an array of them would pass the size check at
            // any length.
            if (t.primitive == PrimitiveType::Null || t.primitive == PrimitiveType::String) Fail("bad primitive member type");
            break;
        case BinaryType::SystemClass: t.className = String(); break;
        case BinaryType::Class: t.className = String(); t.library = Library(I32()); break;
        default: break;
        }
        return t;
    }
    BinaryType ReadBinaryType() {
        std::uint8_t b = U8();
        if (b > 7) Fail("bad binary type");
        return static_cast<BinaryType>(b);
    }

    // ---- records ----
    // Reads one record whose type byte has been read. Library records in value positions are
    // skipped by the caller. `inArray` allows the multiple-null records; they come back as a
    // Null with nulls_ set to the run length.
    Value ReadRecordBody(RecordType rt, int depth, bool inArray) {
        // Each nested record adds one level through ReadSlot, so this bounds the recursion and
        // with it the use of the native stack.
        if (depth > limits_.maxDepth) Fail("nesting too deep");
        switch (rt) {
        case ClassWithId: {
            std::int32_t id = I32();
            std::int32_t meta = I32();
            // The metadata id is that of an earlier object of the same class, not of a class table
            // entry. That object supplies the classIndex, and the names and types are not stored
            // again.
            auto it = ids_.find(meta);
            if (it == ids_.end() || doc_.objects[it->second].kind != Object::Kind::Class) Fail("unknown class metadata");
            return ReadClassValues(id, doc_.objects[it->second].classIndex, depth);
        }
        case SystemClassWithMembers:
        case ClassWithMembers:
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes: {
            ClassInfo info;
            info.system = rt == SystemClassWithMembers || rt == SystemClassWithMembersAndTypes;
            info.hasTypes = rt == SystemClassWithMembersAndTypes || rt == ClassWithMembersAndTypes;
            std::int32_t id = I32();
            info.name = String();
            std::int32_t n = Count();
            if (static_cast<std::size_t>(n) > limits_.maxMembers) Fail("too many members");
            Need(static_cast<std::size_t>(n));  // every name takes at least one byte
            info.memberNames.reserve(n);
            for (std::int32_t k = 0; k < n; ++k) info.memberNames.push_back(String());
            if (info.hasTypes) {
                // Two passes are needed: the stream holds the type bytes of all members first,
                // then the additional info for those that have any.
                std::vector<BinaryType> bts(n);
                for (auto& bt : bts) bt = ReadBinaryType();
                info.memberTypes.reserve(n);
                for (auto bt : bts) info.memberTypes.push_back(AdditionalInfo(bt));
            }
            if (!info.system) info.library = Library(I32());
            if (doc_.classes.size() >= limits_.maxObjects) Fail("too many classes");
            doc_.classes.push_back(std::move(info));
            return ReadClassValues(id, static_cast<std::uint32_t>(doc_.classes.size() - 1), depth);
        }
        case BinaryObjectString: {
            std::int32_t id = I32();
            Object o;
            o.kind = Object::Kind::String;
            o.id = id;
            o.text = String();
            ObjectIndex idx = NewObject(std::move(o));
            Register(id, idx);
            return Value::Ref(idx);
        }
        case BinaryArray: return ReadBinaryArray(depth);
        case ArraySinglePrimitive: {
            std::int32_t id = I32();
            std::int32_t len = Count();
            PrimitiveType p = ReadPrimitiveType();
            if (p == PrimitiveType::Null || p == PrimitiveType::String) Fail("bad array element type");
            Need(static_cast<std::size_t>(len) * PrimitiveSize(p));
            return ReadArrayValues(id, TypeInfo::Primitive(p), {len}, {}, depth);
        }
        case ArraySingleObject:
        case ArraySingleString: {
            std::int32_t id = I32();
            std::int32_t len = Count();
            return ReadArrayValues(id, rt == ArraySingleString ? TypeInfo::String() : TypeInfo::Object(), {len}, {}, depth);
        }
        case MemberPrimitiveTyped: {
            PrimitiveType p = ReadPrimitiveType();
            return Primitive(p);
        }
        case MemberReference: {
            // The target may not have been read yet, so the slot gets a placeholder. The id waits
            // in pendingId_ for ReadSlot, which knows the owner and slot to patch later.
            Value v = Value::Ref(kNoObject);
            pendingId_ = I32();
            pending_ = true;
            return v;
        }
        case ObjectNull: return Value::Null();
        case ObjectNullMultiple256:
        case ObjectNullMultiple: {
            if (!inArray) Fail("null run outside an array");
            std::int32_t n = rt == ObjectNullMultiple256 ? U8() : Count();
            if (n <= 0) Fail("empty null run");
            nulls_ = n;
            return Value::Null();
        }
        default: Fail("unsupported record type " + std::to_string(static_cast<int>(rt)));
        }
    }

    // A value in a member or element slot: a bare primitive when the slot's type is one
    // (`primitive` not None), else a record.
    void ReadSlot(PrimitiveType primitive, ObjectIndex owner, std::size_t slot, int depth, bool inArray) {
        if (primitive != PrimitiveType::None) {
            // The right side of an assignment is evaluated first, so objects[owner] is looked up
            // after Primitive has run. That matters for Decimal, which adds an object and may move
            // the table.
            doc_.objects[owner].values[slot] = Primitive(primitive);
            return;
        }
        RecordType rt = Record();
        // Library records may stand in front of any value and fill no slot themselves, so they are
        // consumed until a real value record appears.
        while (rt == BinaryLibrary) { ReadLibrary(); rt = Record(); }
        Value v = ReadRecordBody(rt, depth + 1, inArray);
        doc_.objects[owner].values[slot] = v;
        // A nested record's own slots have consumed their pending references by now, so a set flag
        // belongs to this slot.
        if (pending_) {
            fixups_.push_back({owner, static_cast<std::uint32_t>(slot), pendingId_});
            pending_ = false;
        }
    }

    Value ReadClassValues(std::int32_t id, std::uint32_t classIndex, int depth) {
        Object o;
        o.kind = Object::Kind::Class;
        o.id = id;
        // A negative id is taken as the mark of a value type.
        o.valueType = id < 0;
        o.classIndex = classIndex;
        std::size_t n = doc_.classes[classIndex].memberNames.size();
        CountValues(n);
        o.values.resize(n);
        // The object is created and registered before its members are read. A nested member can
        // then use ClassWithId to share the class of the object that encloses it.
        ObjectIndex idx = NewObject(std::move(o));
        Register(id, idx);
        for (std::size_t k = 0; k < n; ++k) {
            // Without member types every value is a record (primitives come as typed primitives).
            // Nested records may add classes, so the class is looked up again for each member.
            const ClassInfo& ci = doc_.classes[classIndex];
            // p is a copy, so it stays valid when ReadSlot reads a nested class and the growing
            // class table invalidates ci.
            PrimitiveType p = ci.hasTypes && ci.memberTypes[k].binary == BinaryType::Primitive ? ci.memberTypes[k].primitive
                                                                                                 : PrimitiveType::None;
            ReadSlot(p, idx, k, depth, false);
        }
        return Value::Ref(idx);
    }

    Value ReadBinaryArray(int depth) {
        std::int32_t id = I32();
        std::uint8_t kind = U8();
        if (kind > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) Fail("bad array kind");
        std::int32_t rank = Count();
        if (rank < 1 || rank > limits_.maxRank) Fail("bad array rank");
        std::vector<std::int32_t> lengths(rank), lower;
        for (auto& l : lengths) l = Count();
        // Only the offset kinds store lower bounds. These may be negative, hence I32 and not
        // Count; for the other kinds the list stays empty.
        if (kind >= static_cast<std::uint8_t>(BinaryArrayType::SingleOffset)) {
            lower.resize(rank);
            for (auto& l : lower) l = I32();
        }
        BinaryType bt = ReadBinaryType();
        TypeInfo element = AdditionalInfo(bt);
        return ReadArrayValues(id, std::move(element), std::move(lengths), std::move(lower), depth);
    }

    // Shared by all array records. Elements of every rank are stored flat in stream order, so
    // lengths {2, 3} give six slots.
    Value ReadArrayValues(std::int32_t id, TypeInfo element, std::vector<std::int32_t> lengths,
                          std::vector<std::int32_t> lower, int depth) {
        std::size_t total = 1;
        for (auto l : lengths) {
            // Dividing avoids overflow in the product. With a limit of 100 and lengths {7, 15},
            // 100 / 15 is 6 and 7 > 6 fails, as 105 would be too many. A zero length skips the
            // division and makes the total zero.
            if (l != 0 && total > limits_.maxValues / static_cast<std::size_t>(l)) Fail("array too large");
            total *= static_cast<std::size_t>(l);
        }
        // Only primitive arrays can be checked against the bytes left. In other arrays a null run
        // of a few bytes may cover many elements, so CountValues alone bounds them.
        if (element.binary == BinaryType::Primitive) Need(total * PrimitiveSize(element.primitive));
        CountValues(total);
        Object o;
        o.kind = Object::Kind::Array;
        o.id = id;
        o.element = std::move(element);
        o.lengths = std::move(lengths);
        o.lowerBounds = std::move(lower);
        o.values.resize(total);
        ObjectIndex idx = NewObject(std::move(o));
        Register(id, idx);
        // Copied out because reading elements may add objects and move the table.
        const PrimitiveType elem = doc_.objects[idx].element.binary == BinaryType::Primitive ? doc_.objects[idx].element.primitive
                                                                                              : PrimitiveType::None;
        for (std::size_t k = 0; k < total;) {
            ReadSlot(elem, idx, k, depth, true);
            // ReadSlot has stored the null at k, and the run includes that slot. With 8 elements,
            // k = 2 and a run of 5, k moves to 7; a run of 7 would exceed the 6 left and fail.
            if (nulls_ > 0) {
                std::size_t run = static_cast<std::size_t>(nulls_);
                // Cleared at once, so that an array nested in another does not leave its run for
                // the outer loop to apply.
                nulls_ = 0;
                if (run > total - k) Fail("null run past the array's end");
                k += run;  // the values are already null
            } else {
                ++k;
            }
        }
        return Value::Ref(idx);
    }

    void ResolveReferences() {
        for (const auto& f : fixups_) {
            auto it = ids_.find(f.id);
            if (it == ids_.end()) Fail("reference to a missing object");
            doc_.objects[f.owner].values[f.slot] = Value::Ref(it->second);
        }
    }

    // A slot awaiting its reference. The owner is an index because the object table may move
    // before ResolveReferences runs.
    struct Fixup {
        ObjectIndex owner;
        std::uint32_t slot;
        std::int32_t id;
    };

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_;
    const ReadLimits& limits_;
    Document doc_;
    std::unordered_map<std::int32_t, ObjectIndex> ids_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::vector<Fixup> fixups_;
    std::size_t values_ = 0;
    std::int32_t pendingId_ = 0;
    bool pending_ = false;
    std::int32_t nulls_ = 0;
};

} // namespace

// offset is both input and output: on success it moves just past the stream, so a caller can read
// another stream from there. On failure it keeps its value and r.error says why.
ReadResult ReadStream(std::span<const std::uint8_t> bytes, std::size_t& offset, const ReadLimits& limits) {
    ReadResult r;
    if (offset > bytes.size()) {
        r.error = "offset past the end";
        return r;
    }
    try {
        Parser p(bytes, offset, limits);
        std::size_t end = offset;
        r.document = p.Run(end);
        offset = end;
    } catch (const ParseError& e) {
        r.error = e.message;
    } catch (const std::bad_alloc&) {
        r.error = "out of memory";
    }
    return r;
}

// Reads from the start and drops the end offset, so bytes after MessageEnd go unreported. Use the
// overload above to learn where the stream stopped.
ReadResult ReadStream(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
    std::size_t offset = 0;
    return ReadStream(bytes, offset, limits);
}

} // namespace nrbf
