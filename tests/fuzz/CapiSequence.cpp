/*
 * Turns a byte string into calls on the C interface and aborts at the first broken invariant.
 * runCapiSequence builds a Sequence, whose run decodes operations from an Input; each one creates,
 * fills, queries or releases an object held in a slot, and a missing object is usually created
 * with defaults first. Beside a handle the slot keeps a small model, such as creation parameters,
 * hashes of returned lists or the height of the last cut, from which expected statuses and values
 * are derived. Sequence also counts live objects itself and compares that count with the library's
 * after each operation.
 */
#include "CapiSequence.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <limits>
#include <type_traits>
#include <vector>

#include "wrappers/capi/velora_capi.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VELORA_FUZZ_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(VELORA_SANITIZED)
// The macros tested here are the ones GCC predefines, plus a project switch. A compiler that
// satisfies both blocks sees the same definition twice, which the preprocessor allows because the
// two are identical.
#define VELORA_FUZZ_SANITIZER_ALLOCATOR 1
#endif

namespace VeloraFuzz {

// Impossible counts are meant to fail at their first reservation under an address space limit.
// Sanitizers reserve huge shadow ranges of that same address space and bring their own allocator,
// so such a limit does not work with them and the answer is false.
bool impossibleCountsSupported() noexcept {
#ifdef VELORA_FUZZ_SANITIZER_ALLOCATOR
    return false;
#else
    return true;
#endif
}

namespace {

// ---- Reporting ---------------------------------------------------------------------------------

const char* currentOp = "start";
// Set by Sequence::run and read by broken, so that a report names the operation that was running.
// Both report variables are plain globals, so one sequence at a time is assumed.
unsigned currentOpIndex = 0;

// mingw-w64 checks plain `printf` formats against msvcrt's, which lacks %zu; its C99 stdio is in use.
#ifdef __MINGW_PRINTF_FORMAT
#define VELORA_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define VELORA_PRINTF_FORMAT printf
#endif

// Prints the operation, the source line and the formatted message, then aborts, which libFuzzer
// records as a crash together with the input. The attribute numbers count parameters: the format
// is the second and its arguments start at the third, so the compiler checks each call like a
// printf.
[[noreturn]] __attribute__((format(VELORA_PRINTF_FORMAT, 2, 3))) void broken(int line, const char* format, ...) {
    std::fprintf(stderr, "capi sequence: invariant broken at op %u (%s), CapiSequence.cpp:%d: ", currentOpIndex,
                 currentOp, line);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    std::abort();
}

// Stays active when NDEBUG is set, unlike assert. The text of the condition is passed through
// "%s", since a condition containing a percent sign would otherwise be read as a format.
#define CHECK(cond)                                 \
    do {                                            \
        if (!(cond)) broken(__LINE__, "%s", #cond); \
    } while (0)

// The message arguments are evaluated only when the condition fails, so a passing check costs no
// more than its condition. The do-while form lets it stand as the body of an if without braces.
#define CHECK_MSG(cond, ...)                        \
    do {                                            \
        if (!(cond)) broken(__LINE__, __VA_ARGS__); \
    } while (0)

// Comparing bit patterns tells 0.0 from -0.0 and makes a NaN equal to itself, neither of which ==
// does. The checks on untouched out-parameters and copied values rest on this.
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
bool same(double a, double b) { return bits(a) == bits(b); }
// Flips bit 63, the sign of an IEEE double, before comparing: 1.0 matches -1.0 and 0.0 matches
// -0.0, while 0.0 does not match 0.0.
bool sameNegated(double a, double b) { return bits(a) == (bits(b) ^ (std::uint64_t{1} << 63)); }
// For values that two code paths compute: the sign and payload of a NaN depend on the order in
// which the compiler evaluates the operands, so any NaN matches any other.
bool sameValue(double a, double b) { return same(a, b) || (std::isnan(a) && std::isnan(b)); }
// A mirrored amplitude is computed, not copied: the compiler may fold the negation into the
// formula (mingw-w64's GCC does), which moves a NaN's sign.
bool sameValueNegated(double a, double b) { return sameNegated(a, b) || (std::isnan(a) && std::isnan(b)); }

// A failed call must say why on this thread.
void expectMessage() {
    const char* message = velora_last_error_message();
    CHECK(message != nullptr);
    // Comes after the test for NULL because it reads the first character.
    CHECK_MSG(message[0] != '\0', "a failing call left no message");
}

// Compares a status with the expected one and, for a failure, requires a message even when the
// failure was wanted. The report quotes the library's message only if the call failed, since a
// success has no reason to quote.
void expectStatus(velora_status got, velora_status want, const char* call) {
    CHECK_MSG(got == want, "%s returned status %d, expected %d (%s)", call, got, want,
              got == VELORA_OK ? "" : velora_last_error_message());
    if (got != VELORA_OK) expectMessage();
}

// An oversized request can end in either of two statuses, and the callers do not care which of
// them comes first.
bool isAllocationFailure(velora_status s) { return s == VELORA_ERROR_OUT_OF_MEMORY || s == VELORA_ERROR_LENGTH; }

// Out-parameters are set to this before a call that must fail; it must come back unchanged.
constexpr double kUntouched = std::bit_cast<double>(std::uint64_t{0x7ff4deadbeef0001});

// ---- Input -------------------------------------------------------------------------------------

// Reads the bytes front to back; past the end every read gives zeros, so any input is complete.
class Input {
public:
    // Borrows the caller's bytes without copying them, so they must stay alive as long as this
    // object.
    Input(const std::uint8_t* data, std::size_t size, bool impossibleCounts)
        : p(data), end(data + size), impossible(impossibleCounts) {}

    // Ends the sequence between operations. An operation that starts on the last byte still
    // completes, because the reads after it give zeros.
    bool done() const { return p == end; }

    std::uint8_t byte() { return p == end ? 0 : *p++; }

    // Assembles the bytes with the lowest first whatever the host's byte order: 0x34 then 0x12
    // give 0x1234, so an input decodes alike on each machine. The callers ask for 4 or 8 bytes;
    // more than 8 would shift past the width of the result.
    std::uint64_t word(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= std::uint64_t{byte()} << (8 * i);
        return v;
    }

    // Mostly values that make corner cases (zeros of both signs, infinities, NaN, subnormals,
    // values whose squares overflow or underflow), then small multiples of 1/4, then raw bits.
    double real() {
        // Half of the selectors index the table: 41 modulo 40 is entry 1, which is -0.0. A quarter
        // take one signed byte over 4, so 0xfe gives -0.5, and the rest consume eight raw bytes.
        // Past the end the selector is 0 and the result 0.0.
        const std::uint8_t selector = byte();
        if (selector < 0x80) return kSpecials[selector % kSpecials.size()];
        if (selector < 0xc0) return static_cast<double>(static_cast<std::int8_t>(byte())) / 4.0;
        return std::bit_cast<double>(word(8));
    }

    // Selectors below 0x40 are the count itself, the next 64 index the table, and the others read
    // four raw bytes. The result is either a count that has to work or, when impossible counts are
    // allowed, one of at least kMinImpossibleCount; the callers decide by that bound which outcome
    // to demand.
    std::uint32_t count() {
        const std::uint8_t selector = byte();
        std::uint32_t v;
        if (selector < 0x40) {
            v = selector;
        } else if (selector < 0x80) {
            v = kCounts[(selector - 0x40u) % kCounts.size()];
        } else {
            v = static_cast<std::uint32_t>(word(4));
        }
        if (v <= kMaxSmallCount) return v;
        // Large raw values are folded small, so that most inputs stay fast; the table above
        // still gives the largest allowed counts.
        if (!impossible) return v % 1024;
        // Values between the two limits would be neither quick to serve nor sure to fail. Setting
        // the bits of the lower bound lifts them to at least that bound, and the remaining bits
        // still vary with the input.
        return v < kMinImpossibleCount ? v | kMinImpossibleCount : v;
    }

private:
    static constexpr double inf = std::numeric_limits<double>::infinity();
    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The table is part of the decoding, so adding or moving an entry changes what stored inputs
    // mean. The magnitudes sit around the limits of squaring: 1e160 squared overflows, 1e154
    // squared gives 1e308 and just fits, and 1e-160 squared falls among the subnormals.
    static constexpr std::array<double, 40> kSpecials = {
        0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 4.0, 5.0, -3.0,
        0.3, 0.0072, 25.0 / 6.0, 3.141592653589793, 1.5707963267948966, 6.283185307179586, -1.5707963267948966,
        nan, -nan, inf, -inf, DBL_MIN, -DBL_MIN, std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), DBL_MAX, -DBL_MAX, DBL_EPSILON, 1e-300, 1e300, 1e-160, 1e160,
        -1e160, 1e154, 1e-8, 1e8, 1e16, std::numeric_limits<double>::signaling_NaN(), 2.5, 0.1};
    // Covers both sides of boundaries, such as 255 and 256, the largest small count and its
    // neighbour, and 0x7fffffff and 0x80000000. 0xffffffff is the value where adding 1 in 32 bits
    // wraps to 0.
    static constexpr std::array<std::uint32_t, 24> kCounts = {
        0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 16u, 64u, 255u, 256u, 1024u, 4096u, kMaxSmallCount, kMaxSmallCount - 1,
        0xffffffffu, 0xfffffffeu, 0x80000000u, 0x7fffffffu, kMinImpossibleCount, 0x40000000u, 0xf0000000u,
        0x10000001u};

    // Next unread byte; it moves forward only and stops at end.
    const std::uint8_t* p;
    const std::uint8_t* end;
    bool impossible;
};

// ---- Reading the facade ------------------------------------------------------------------------

enum List { XZElectric, XZMagnetic, XZOrigins, XYElectric, XYMagnetic, XYOrigins, kLists };
// Indexed by List, so names and enumerators must keep the same order, as must the accessor table
// in readList. kLists comes last in the enumeration and thereby gives the number of lists.
const char* const kListNames[kLists] = {"xz electric", "xz magnetic", "xz origins",
                                        "xy electric", "xy magnetic", "xy origins"};

// A borrowed view of storage that a library object owns. It holds no copy, so it can be read only
// while the owner keeps that storage in place; a hash taken at the same time is the lasting record
// of the contents.
struct ListView {
    const void* data = nullptr;
    std::size_t length = 0;
    std::size_t elementSize = 0;
};

// Gives lists a fingerprint that can be kept after their storage changes. An element size must be
// a multiple of eight bytes, since the loop advances by whole words: 3 points of 16 bytes are read
// as 6 words.
std::uint64_t hashOf(const ListView& v) {
    // FNV-1a over the 64-bit words (every element is made of doubles); reading all of them also
    // lets a sanitizer check the memory.
    std::uint64_t h = 0xcbf29ce484222325u;
    const auto* bytes = static_cast<const unsigned char*>(v.data);
    for (std::size_t i = 0; i < v.length * v.elementSize; i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        // Copying the bytes avoids reading doubles through a pointer to an integer type, which the
        // aliasing rules forbid.
        std::memcpy(&word, bytes + i, sizeof word);
        h = (h ^ word) * 0x100000001b3u;
    }
    // Mixes in the length, so lists whose words happen to hash alike still differ when their
    // lengths do. An empty list hashes the same whether its pointer is NULL or not, because the
    // loop does not run.
    return h ^ v.length;
}

// Fetches one list through its own accessor and requires success. The XZ magnetic list holds
// single doubles where the others hold pairs, so it takes a separate branch and its place in the
// accessor table is null.
ListView readList(const velora_api* api, int which) {
    ListView view;
    // An arbitrary start value: an accessor that reports success without writing anything leaves a
    // NULL pointer with length 7, which the check below rejects.
    size_t length = 7;
    velora_status s;
    if (which == XZMagnetic) {
        const double* data = nullptr;
        s = velora_api_xz_plane_magnetic_amplitudes(api, &data, &length);
        view = {data, length, sizeof(double)};
    } else {
        using Accessor = velora_status (*)(const velora_api*, const velora_vec2**, size_t*);
        static constexpr Accessor accessors[kLists] = {
            velora_api_xz_plane_electric_amplitudes, nullptr, velora_api_xz_plane_amplitudes_origin_points,
            velora_api_xy_plane_electric_amplitudes, velora_api_xy_plane_magnetic_amplitudes,
            velora_api_xy_plane_amplitudes_origin_points};
        const velora_vec2* data = nullptr;
        s = accessors[which](api, &data, &length);
        view = {data, length, sizeof(velora_vec2)};
    }
    expectStatus(s, VELORA_OK, kListNames[which]);
    CHECK_MSG(view.data != nullptr || view.length == 0, "%s: a NULL list of length %zu", kListNames[which],
              view.length);
    return view;
}

// The two phase radii come first because facadeStep uses i <= XYPhase to separate them from the
// intensity radii. A new radius has to be placed on the right side of that border and added to the
// accessor table at the same index.
enum Radius { XZPhase, XYPhase, XZIntensity, XYInner, XYOuter, kRadii };

double readRadius(const velora_api* api, int which) {
    using Accessor = velora_status (*)(const velora_api*, double*);
    static constexpr Accessor accessors[kRadii] = {
        velora_api_xz_plane_phase_surface_radius, velora_api_xy_plane_phase_surface_radius,
        velora_api_xz_plane_equal_intensity_surface_radius, velora_api_xy_plane_equal_intensity_surface_inner_radius,
        velora_api_xy_plane_equal_intensity_surface_outer_radius};
    // An accessor that succeeds without writing leaves this pattern behind, which the comparison
    // with 0.0 for a new facade would reveal.
    double r = kUntouched;
    expectStatus(accessors[which](api, &r), VELORA_OK, "radius accessor");
    return r;
}

// Everything of a facade that only the computing calls may change.
struct Snapshot {
    // The views keep pointing into the facade's storage, while the hashes and radii are copies.
    // facadeStep compares the hashes to find changed contents and rereads the views to find moved
    // storage.
    std::array<ListView, kLists> lists{};
    std::array<std::uint64_t, kLists> hashes{};
    std::array<double, kRadii> radii{};
};

// Hashes each list right after fetching it, so that the view and the hash describe the same
// moment. Reading is itself a series of const calls and must not disturb the facade.
Snapshot snapshotOf(const velora_api* api) {
    Snapshot s;
    for (int i = 0; i < kLists; ++i) {
        s.lists[i] = readList(api, i);
        s.hashes[i] = hashOf(s.lists[i]);
    }
    for (int i = 0; i < kRadii; ++i) s.radii[i] = readRadius(api, i);
    return s;
}

// ---- The objects of one input ------------------------------------------------------------------

enum class Surface { None, Phase, Intensity };

// The model of one facade handle. It changes only when a call has succeeded, and the expected
// statuses, ring counts and amplitudes are derived from it.
struct Facade {
    velora_api* handle = nullptr;
    // Decides whether calls that need a wave must succeed or return the usage status. It stays
    // true for the rest of the facade's life once a wave has been set.
    bool waveSet = false;
    // Upper bound for the size of the momentary dipole moment.
    double dipoleAmplitude = 0.0;
    double height = 0.0;         // the XY plane's height now
    double sectionHeight = 0.0;  // the height the current surface was cut at
    // None until a surface call succeeds; afterwards it decides whether checkFrame expects one
    // ring or two.
    Surface surface = Surface::None;
    // State at the end of the last facade operation, which the next one uses as its starting
    // point.
    Snapshot snap;
};

// A list returned by plotIntensity. The view and hash record what was handed out at first, so that
// listData can demand the same contents later.
struct PointList {
    velora_point_list* handle = nullptr;
    ListView view;
    std::uint64_t hash = 0;
};

// Keeps the amplitude given at creation because the z coordinate may not exceed it.
struct Charge {
    velora_charge_field* handle = nullptr;
    double amplitude = 0.0;
};

// Keeps the centre given at creation, which the offset query has to return bit for bit.
struct Projected {
    velora_projected_fields* handle = nullptr;
    double centerX = 0.0, centerY = 0.0;
};

// ---- Caller buffers ----------------------------------------------------------------------------

// The largest destination a batch gets: larger needs are passed with a small capacity, which
// the call must refuse.
constexpr std::size_t kMaxBuffer = 4096;
// The most cells x levels an accepted contouring of the dipole's field lines is given.
constexpr std::uint64_t kMaxCellLevels = std::uint64_t{1} << 18;
// points_written and the like are set to this before a call; a failed call must leave it.
constexpr size_t kUnwritten = 0x5eed;

template <typename T>
T unwrittenEntry() {
    // Signalling NaNs with a payload: no arithmetic result has these bits.
    if constexpr (std::is_same_v<T, float>) {
        // Has its own pattern instead of a converted double, because converting a signalling NaN
        // quiets it and the result would no longer be a distinctive mark.
        return std::bit_cast<float>(std::uint32_t{0x7fa0beef});
    } else {
        return kUntouched;
    }
}

// memcmp treats equal NaN patterns as equal, which == never does; without that an untouched guard
// entry could not be recognised.
template <typename T>
bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
// For results that two code paths compute: the bits must agree, except that a NaN matches any
// other NaN. It serves both float and double buffers.
template <typename T>
bool sameEntry(T a, T b) {
    return sameBits(a, b) || (std::isnan(a) && std::isnan(b));
}

// A destination of `capacity` entries followed by guard entries, all preset to a pattern no
// result has, so that a write past the capacity, or any write of a refused call, shows.
template <typename T>
class GuardedBuffer {
public:
    // Eight entries past the end catch short overruns on any build. A write further out misses the
    // storage and needs a sanitizer to be noticed.
    static constexpr std::size_t kGuard = 8;
    explicit GuardedBuffer(std::size_t capacity) : storage(capacity + kGuard, unwrittenEntry<T>()), size(capacity) {}

    // Not null even for a capacity of 0, because the guard entries still take up storage. A caller
    // that wants to pass NULL has to choose it explicitly, as readBatch does.
    T* data() { return storage.data(); }
    std::size_t capacity() const { return size; }
    const T& operator[](std::size_t k) const { return storage[k]; }
    // Scans to the end of the guards, so unused capacity is covered as well as the space behind
    // it. Starting from 0 it states that nothing at all was written.
    bool untouchedFrom(std::size_t first) const {
        for (std::size_t k = first; k < storage.size(); ++k) {
            if (!sameBits(storage[k], unwrittenEntry<T>())) return false;
        }
        return true;
    }

private:
    std::vector<T> storage;
    std::size_t size;
};

// ---- The objects of the grid and complete-field calls ------------------------------------------

struct Wave {
    double w = 1.0, c = 1.0, p0 = 1.0;
};

// A facade with the given wave for as long as it lives, whose point queries the batches and the
// complete field's radiation terms are checked against.
struct ReferenceFacade {
    // This handle is not included in Sequence::live, so it must be gone again before the operation
    // ends and the counts are compared. Keeping the object in a local scope ensures that.
    explicit ReferenceFacade(const Wave& wave) {
        expectStatus(velora_api_create(&handle), VELORA_OK, "reference api create");
        expectStatus(velora_api_set_wave_data(handle, wave.w, wave.c, wave.p0), VELORA_OK, "reference wave data");
    }
    ~ReferenceFacade() { velora_api_destroy(handle); }
    // A copy would release the same handle a second time.
    ReferenceFacade(const ReferenceFacade&) = delete;
    ReferenceFacade& operator=(const ReferenceFacade&) = delete;

    velora_api* handle = nullptr;
};

struct EmFieldSlot {
    velora_em_field* handle = nullptr;
    // Kept so that a ReferenceFacade with the same wave can be built when results are compared.
    Wave wave;
};

struct CompleteSlot {
    velora_complete_dipole_field* handle = nullptr;
    Wave wave;
};

struct RetardedSlot {
    velora_retarded_charge_field* handle = nullptr;
    // Bound for the z coordinate, as in Charge.
    double amplitude = 0.0;
};

struct LinesSlot {
    velora_field_lines* handle = nullptr;
    std::uint64_t hash = 0;  // of the points and starts last seen
};

// Owns the objects an input creates. Creation and release go through the functions at the end of
// the class, which keep live in step with the library; plotIntensity, which receives a new list
// from a facade, counts that list itself.
class Sequence {
public:
    // Takes the library's present count as the baseline instead of assuming zero, so objects that
    // existed before the input are not taken for leaks. live is initialised from liveAtStart,
    // which works because that member is declared first.
    Sequence(const std::uint8_t* data, std::size_t size, bool impossibleCounts)
        : in(data, size, impossibleCounts), liveAtStart(velora_live_object_count()), live(liveAtStart) {}

    // Stops after kMaxOps operations or when the bytes run out, then releases what is left.
    // Comparing the live count after each operation pins a leak or a double release to the
    // operation that caused it instead of to the end.
    void run() {
        for (currentOpIndex = 0; currentOpIndex < kMaxOps && !in.done(); ++currentOpIndex) {
            step();
            CHECK_MSG(velora_live_object_count() == live, "live objects %lld, expected %lld",
                      static_cast<long long>(velora_live_object_count()), static_cast<long long>(live));
        }
        currentOp = "release everything";
        // The slots can be released in a plain sweep because the destroy functions skip empty
        // ones. No object is needed for releasing another.
        for (auto& f : facades) destroyFacade(f);
        for (auto& l : lists) destroyList(l);
        for (auto& c : charges) destroyCharge(c);
        for (auto& p : projected) destroyProjected(p);
        for (auto& f : emFields) destroyEmField(f);
        for (auto& d : completes) destroyComplete(d);
        for (auto& r : retardeds) destroyRetarded(r);
        for (auto& l : fieldLines) destroyLines(l);
        CHECK_MSG(velora_live_object_count() == liveAtStart, "%lld objects outlive the input",
                  static_cast<long long>(velora_live_object_count() - liveAtStart));
    }

private:
    // Bounds the time one input can take, as an operation may use as little as two bytes and a
    // long input would otherwise run on.
    static constexpr unsigned kMaxOps = 256;

    // The enumerators are the encoding of the input. With 43 operations, a byte of 45 decodes to
    // 2, which is SetWaveData. Inserting one shifts the meaning of those behind it, and appending
    // one changes the modulus, so stored inputs then take other paths.
    enum Op {
        ApiCreate, ApiDestroy, SetWaveData, SetUpXYPlane, DipoleMoment, PointQuery, IntensityForDirection,
        PhaseSurface, IntensitySurface, FieldAmplitudes, ReadList, ReadRadii, PlotIntensity, ListData, ListDestroy,
        ChargeCreate, ChargeDestroy, ChargeQuery, ProjectedCreate, ProjectedDestroy, SetObservationPoint,
        ProjectedQuery, NullArgument, LastError,
        // Fields on grids, the complete fields and field lines.
        EmFieldCreate, EmFieldDestroy, DipoleBatchOp, ChargeBatchOp, ValuesPerPoint, CompleteCreate, CompleteDestroy,
        CompleteQuery, CompleteGrid, RetardedCreate, RetardedDestroy, RetardedQuery, RetardedGrid, LinesCreate,
        LinesDestroy, DipoleLines, ChargeLines, LinesRead, GridNullArgument, kOps
    };

    // Consumes an operation byte and a slot byte each time, even for operations that ignore the
    // slot. Object operations are handled here directly; the remaining ones act on a facade and
    // share the before and after checks of facadeStep.
    void step() {
        const int op = in.byte() % kOps;
        const int slot = in.byte() % 2;
        switch (op) {
            case ApiCreate: {
                currentOp = "api create";
                // The old facade has to go first, because createFacade overwrites the slot: its
                // handle would be lost and the live count would stay one too high.
                destroyFacade(facades[slot]);
                createFacade(facades[slot]);
                break;
            }
            case ApiDestroy:
                currentOp = "api destroy";
                destroyFacade(facades[slot]);
                break;
            case ChargeCreate: {
                currentOp = "charge create";
                // Separate declarators are evaluated from left to right. Written as arguments of
                // one call, the reads could happen in any order and the same input would mean
                // different parameters under another compiler.
                const double q = in.real(), a = in.real(), w = in.real();
                destroyCharge(charges[slot]);
                createCharge(charges[slot], q, a, w);
                break;
            }
            case ChargeDestroy:
                currentOp = "charge destroy";
                destroyCharge(charges[slot]);
                break;
            case ChargeQuery:
                chargeQuery(charge(slot));
                break;
            case ProjectedCreate: {
                currentOp = "projected create";
                double v[6];
                for (double& x : v) x = in.real();
                destroyProjected(projected[slot]);
                createProjected(projected[slot], v);
                break;
            }
            case ProjectedDestroy:
                currentOp = "projected destroy";
                destroyProjected(projected[slot]);
                break;
            case SetObservationPoint: {
                currentOp = "set observation point";
                Projected& p = projection(slot);
                const double x = in.real(), y = in.real(), z = in.real();
                expectStatus(velora_projected_fields_set_observation_point(p.handle, x, y, z), VELORA_OK, currentOp);
                break;
            }
            case ProjectedQuery:
                projectedQuery(projection(slot));
                break;
            case ListData:
                // There are three lists but the slot byte distinguishes only two, so a further
                // byte chooses.
                listData(lists[in.byte() % lists.size()]);
                break;
            case ListDestroy:
                currentOp = "point list destroy";
                destroyList(lists[in.byte() % lists.size()]);
                break;
            case NullArgument:
                nullArgument(slot);
                break;
            case LastError: {
                currentOp = "last error message";
                const char* m = velora_last_error_message();
                CHECK(m != nullptr);
                // No particular text is demanded, since no call has to have failed before. The
                // bound checks that the message ends within a sensible length.
                CHECK(std::strlen(m) < 4096);
                break;
            }
            case EmFieldCreate: {
                currentOp = "em field create";
                // A braced list is evaluated from left to right, so the three reads have a fixed
                // order here, unlike reads written as function arguments.
                const Wave wave{in.real(), in.real(), in.real()};
                destroyEmField(emFields[slot]);
                createEmField(emFields[slot], wave);
                break;
            }
            case EmFieldDestroy:
                currentOp = "em field destroy";
                destroyEmField(emFields[slot]);
                break;
            case DipoleBatchOp:
                dipoleBatch(emField(slot));
                break;
            case ChargeBatchOp:
                chargeBatch(charge(slot));
                break;
            case ValuesPerPoint:
                valuesPerPoint();
                break;
            case CompleteCreate: {
                currentOp = "complete dipole create";
                const Wave wave{in.real(), in.real(), in.real()};
                destroyComplete(completes[slot]);
                createComplete(completes[slot], wave);
                break;
            }
            case CompleteDestroy:
                currentOp = "complete dipole destroy";
                destroyComplete(completes[slot]);
                break;
            case CompleteQuery:
                completeQuery(complete(slot));
                break;
            case CompleteGrid:
                // The operation gets the matching point query along with the handle, so that one
                // routine can check the grids of both complete models against their own point
                // results.
                completeGrid(complete(slot).handle, "complete dipole grid", completePointQuery);
                break;
            case RetardedCreate: {
                currentOp = "retarded charge create";
                const double q = in.real(), a = in.real(), w = in.real(), c = in.real();
                destroyRetarded(retardeds[slot]);
                // The parameters may be refused, in which case the slot stays empty. The next
                // operation that needs the object then creates it with the defaults in retarded.
                createRetarded(retardeds[slot], q, a, w, c);
                break;
            }
            case RetardedDestroy:
                currentOp = "retarded charge destroy";
                destroyRetarded(retardeds[slot]);
                break;
            case RetardedQuery:
                retardedQuery(retarded(slot));
                break;
            case RetardedGrid:
                completeGrid(retarded(slot).handle, "retarded charge grid", retardedPointQuery);
                break;
            case LinesCreate:
                currentOp = "field lines create";
                destroyLines(fieldLines[slot]);
                createLines(fieldLines[slot]);
                break;
            case LinesDestroy:
                currentOp = "field lines destroy";
                destroyLines(fieldLines[slot]);
                break;
            case DipoleLines:
                // A second byte picks the container, so the same lines are refilled from either
                // dipole and from charges over an input. Only this one argument reads input, so
                // the order in which the arguments are evaluated does not matter.
                dipoleLines(complete(slot), linesAt(in.byte() % 2));
                break;
            case ChargeLines:
                chargeLines(retarded(slot), linesAt(in.byte() % 2));
                break;
            case LinesRead:
                linesRead(linesAt(slot));
                break;
            case GridNullArgument:
                gridNullArgument(slot);
                break;
            default:
                facadeStep(op, facade(slot));
                break;
        }
    }

    // ---- Facade --------------------------------------------------------------------------------

    void facadeStep(int op, Facade& f) {
        // The stored snapshot serves as the starting point in place of a new one, so a change made
        // meanwhile by an operation on another object is caught too. The flags below start at
        // their strictest and each operation loosens just what it may change; the comparison after
        // the switch enforces the rest.
        const Snapshot before = f.snap;
        bool listsMayChange = false;
        bool phaseRadiiMayChange = false;
        bool intensityRadiiMayChange = false;
        // While this holds, pointers handed out before the call must still be readable after it.
        // Operations that modify the facade clear it; their lists still have to keep their
        // contents unless listsMayChange is set.
        bool constCall = true;

        switch (op) {
            case SetWaveData: {
                currentOp = "set wave data";
                constCall = false;
                const double w = in.real(), c = in.real(), p0 = in.real();
                expectStatus(velora_api_set_wave_data(f.handle, w, c, p0), VELORA_OK, currentOp);
                f.waveSet = true;
                // Recorded for the bound on the dipole moment, which needs the amplitude in force
                // at the time of the query.
                f.dipoleAmplitude = p0;
                break;
            }
            case SetUpXYPlane: {
                currentOp = "set up xy plane";
                constCall = false;
                const double h = in.real(), step = in.real();
                expectStatus(velora_api_set_up_xy_plane(f.handle, h, step), VELORA_OK, currentOp);
                // Only the plane moves here. sectionHeight keeps the height of the last surface,
                // so the two may differ until a new surface is calculated.
                f.height = h;
                break;
            }
            case DipoleMoment: {
                currentOp = "current dipole moment";
                double m = kUntouched;
                const velora_status s = velora_api_get_current_dipole_moment(f.handle, in.real(), &m);
                expectStatus(s, f.waveSet ? VELORA_OK : VELORA_ERROR_USAGE, currentOp);
                if (s == VELORA_OK) {
                    // Written as a negated comparison so that a NaN on either side passes, as an
                    // infinite time or amplitude may produce one. An ordinary <= would reject it.
                    CHECK_MSG(!(std::fabs(m) > std::fabs(f.dipoleAmplitude)), "|p(t)| = %g exceeds |p0| = %g", m,
                              f.dipoleAmplitude);
                } else {
                    // The out-parameter must still hold the preset pattern after a refusal.
                    CHECK(same(m, kUntouched));
                }
                break;
            }
            case PointQuery:
                pointQuery(f);
                break;
            case IntensityForDirection: {
                currentOp = "intensity for direction";
                const double theta = in.real();
                double r = kUntouched;
                expectStatus(velora_api_get_intensity_for_direction(f.handle, theta, &r), VELORA_OK, currentOp);
                // The squared sine of a finite angle lies between 0 and 1, however large the
                // angle. The sine of an infinity or NaN is NaN, and the result has to show it.
                if (std::isfinite(theta)) {
                    CHECK_MSG(r >= 0.0 && r <= 1.0, "sin²(%g) = %g", theta, r);
                } else {
                    CHECK(std::isnan(r));
                }
                break;
            }
            case PhaseSurface:
            case IntensitySurface: {
                const bool phase = op == PhaseSurface;
                currentOp = phase ? "phase surface" : "equal intensity surface";
                constCall = false;
                const double parameter = in.real();
                const velora_status s = phase ? velora_api_calculate_phase_surface(f.handle, parameter)
                                              : velora_api_calculate_equal_intensity_surface(f.handle, parameter);
                expectStatus(s, f.waveSet ? VELORA_OK : VELORA_ERROR_USAGE, currentOp);
                if (s == VELORA_OK) {
                    // Recorded on success only, so after a refusal the model still describes the
                    // last surface that was really calculated.
                    f.surface = phase ? Surface::Phase : Surface::Intensity;
                    // The rings belong to the height at which the surface was cut, and checkFrame
                    // evaluates their amplitudes there even if the plane has been moved since.
                    f.sectionHeight = f.height;
                    (phase ? phaseRadiiMayChange : intensityRadiiMayChange) = true;
                }
                break;
            }
            case FieldAmplitudes:
                currentOp = "field amplitudes";
                constCall = false;
                // Which lists may change depends on how the call ends, so fieldAmplitudes makes
                // the comparisons itself and the general one is switched off. The radii remain
                // under the general check.
                listsMayChange = true;
                fieldAmplitudes(f, before);
                break;
            case ReadList: {
                currentOp = "read list";
                const int which = in.byte() % kLists;
                const ListView v = readList(f.handle, which);
                // Compares with the hash from the previous operation, so reading one list twice
                // must give the same contents.
                CHECK_MSG(hashOf(v) == before.hashes[which], "%s changed while read", kListNames[which]);
                break;
            }
            case ReadRadii:
                currentOp = "read radii";
                for (int i = 0; i < kRadii; ++i) CHECK(same(readRadius(f.handle, i), before.radii[i]));
                break;
            case PlotIntensity:
                plotIntensity(f);
                break;
            default:
                // Reached only when step passes on an operation that has no case here, such as one
                // newly added to Op.
                CHECK_MSG(false, "unhandled op %d", op);
        }

        const Snapshot after = snapshotOf(f.handle);
        if (!listsMayChange) {
            for (int i = 0; i < kLists; ++i) {
                CHECK_MSG(after.hashes[i] == before.hashes[i], "%s changed", kListNames[i]);
            }
        }
        for (int i = 0; i < kRadii; ++i) {
            // Each surface call frees its own group of radii and no other: after a phase surface
            // the three intensity radii must be bit for bit the same, and the other way round.
            const bool mayChange = (i <= XYPhase) ? phaseRadiiMayChange : intensityRadiiMayChange;
            if (!mayChange) CHECK_MSG(same(after.radii[i], before.radii[i]), "radius %d changed", i);
        }
        if (constCall) {
            // A list handed out before a call that changes nothing is still readable, unchanged.
            for (int i = 0; i < kLists; ++i) {
                // Reads through the old pointers, not the new ones. If the storage had been
                // replaced by equal contents, the hash comparison above would pass, but a
                // sanitizer would report this access.
                CHECK_MSG(hashOf(before.lists[i]) == before.hashes[i], "%s moved under a const call", kListNames[i]);
            }
        }
        // Stored only after the comparisons, as it becomes the reference for the next facade
        // operation.
        f.snap = after;
    }

    void pointQuery(Facade& f) {
        // All four coordinates are read whatever the kind, although the time query uses only x and
        // z. The bytes that follow therefore keep their meaning when only the kind changes.
        const int kind = in.byte() % 8;
        const double t = in.real(), x = in.real(), y = in.real(), z = in.real();
        const velora_status want = f.waveSet ? VELORA_OK : VELORA_ERROR_USAGE;
        velora_vec3 v{kUntouched, kUntouched, kUntouched};
        double d = kUntouched;
        velora_status s;
        switch (kind) {
            case 0: currentOp = "time"; s = velora_api_get_time(f.handle, x, z, &d); break;
            case 1:
                currentOp = "electric amplitude";
                s = velora_api_get_electric_amplitude(f.handle, x, y, z, &v);
                break;
            case 2:
                currentOp = "magnetic amplitude";
                s = velora_api_get_magnetic_amplitude(f.handle, x, y, z, &v);
                break;
            case 3: currentOp = "electric field"; s = velora_api_get_electric_field(f.handle, t, x, y, z, &v); break;
            case 4: currentOp = "magnetic field"; s = velora_api_get_magnetic_field(f.handle, t, x, y, z, &v); break;
            case 5:
                currentOp = "normalized electric field";
                s = velora_api_get_normalized_electric_field(f.handle, t, x, y, z, &v);
                break;
            case 6:
                currentOp = "normalized magnetic field";
                s = velora_api_get_normalized_magnetic_field(f.handle, t, x, y, z, &v);
                break;
            default: currentOp = "intensity"; s = velora_api_get_intensity(f.handle, x, y, z, &d); break;
        }
        expectStatus(s, want, currentOp);
        // Both stores are checked together: a query writes just one of them, and the other has
        // kept its preset value anyway.
        if (s != VELORA_OK) CHECK(same(d, kUntouched) && same(v.x, kUntouched) && same(v.z, kUntouched));
    }

    // The lists after a successful calculateFieldAmplitudes(n, m): sizes, quadrant mirroring, the
    // first quarter against the point queries, and the start of each ring.
    void checkFrame(const Facade& f, std::uint32_t n, std::uint32_t m) {
        const Snapshot s = snapshotOf(f.handle);
        // A quarter of n steps has n + 1 points, both ends included: 3 steps give 4 points and 16
        // entries in each XZ list. Widening before the addition keeps it from wrapping in 32 bits.
        const std::size_t quarter = std::size_t{n} + 1;
        for (int i : {XZElectric, XZMagnetic, XZOrigins}) {
            CHECK_MSG(s.lists[i].length == 4 * quarter, "%s has %zu entries for %u steps", kListNames[i],
                      s.lists[i].length, n);
        }
        const auto* origin = static_cast<const velora_vec2*>(s.lists[XZOrigins].data);
        const auto* electric = static_cast<const velora_vec2*>(s.lists[XZElectric].data);
        const auto* magnetic = static_cast<const double*>(s.lists[XZMagnetic].data);

        bool reached = false;
        for (std::size_t k = 0; k < quarter; ++k) {
            // Runs backwards through the first quarter: for 4 points, k = 0, 1, 2, 3 gives r = 3,
            // 2, 1, 0. The second quarter thus begins at the mirror image of the first one's last
            // point, and the curve goes on around the origin.
            const std::size_t r = quarter - 1 - k;
            // Quarter 2 mirrors quarter 1 in the z axis backwards, quarter 3 through the origin,
            // quarter 4 in the x axis backwards.
            CHECK(sameNegated(origin[quarter + k].x, origin[r].x) && same(origin[quarter + k].y, origin[r].y));
            CHECK(sameNegated(origin[2 * quarter + k].x, origin[k].x) &&
                  sameNegated(origin[2 * quarter + k].y, origin[k].y));
            CHECK(same(origin[3 * quarter + k].x, origin[r].x) && sameNegated(origin[3 * quarter + k].y, origin[r].y));
            // The second member of an electric pair is the z component. A mirror in one axis
            // reverses the x component and keeps z, and the half turn of the third quarter
            // restores both. Amplitudes are computed, so these comparisons let any NaN match,
            // while the copied origins above must agree by bits.
            CHECK(sameValueNegated(electric[quarter + k].x, electric[r].x) &&
                  sameValue(electric[quarter + k].y, electric[r].y));
            CHECK(sameValue(electric[2 * quarter + k].x, electric[k].x) &&
                  sameValue(electric[2 * quarter + k].y, electric[k].y));
            CHECK(sameValueNegated(electric[3 * quarter + k].x, electric[r].x) &&
                  sameValue(electric[3 * quarter + k].y, electric[r].y));
            // The magnetic value is the y component alone and changes sign with x. Quarters two
            // and three lie at negated x and reverse it, while the fourth keeps both x and the
            // value.
            CHECK(sameValueNegated(magnetic[quarter + k], magnetic[r]));
            CHECK(sameValueNegated(magnetic[2 * quarter + k], magnetic[k]));
            CHECK(sameValue(magnetic[3 * quarter + k], magnetic[r]));

            // The first quarter is the amplitude at its own origin point, as a point query gives it.
            velora_vec3 e{}, b{};
            // An origin's second coordinate is z, so y is passed as 0 and the stored pair fills
            // the first and third arguments.
            expectStatus(velora_api_get_electric_amplitude(f.handle, origin[k].x, 0.0, origin[k].y, &e), VELORA_OK,
                         "electric amplitude");
            expectStatus(velora_api_get_magnetic_amplitude(f.handle, origin[k].x, 0.0, origin[k].y, &b), VELORA_OK,
                         "magnetic amplitude");
            CHECK_MSG(sameValue(electric[k].x, e.x) && sameValue(electric[k].y, e.z), "xz electric entry %zu", k);
            CHECK_MSG(sameValue(magnetic[k], b.y), "xz magnetic entry %zu", k);

            // A failed "below" test, as NaN counts as reaching the plane.
            if (!(origin[k].y < f.height)) reached = true;
        }

        // A phase surface meets the plane in one circle, an equal intensity surface in an inner
        // and an outer one. The rings follow each other in the list: with m = 8, two sections give
        // 16 entries and the outer ring starts at 8.
        const std::size_t sections = f.surface == Surface::Phase ? 1 : 2;
        const std::size_t ring = (reached && m != 0) ? sections * m : 0;
        for (int i : {XYElectric, XYMagnetic, XYOrigins}) {
            CHECK_MSG(s.lists[i].length == ring, "%s has %zu entries, expected %zu (reached %d)", kListNames[i],
                      s.lists[i].length, ring, reached);
        }
        // Without rings there is no first entry to look at, and the data pointers may be NULL.
        if (ring == 0) return;
        const auto* xyElectric = static_cast<const velora_vec2*>(s.lists[XYElectric].data);
        const auto* xyMagnetic = static_cast<const velora_vec2*>(s.lists[XYMagnetic].data);
        const auto* xyOrigin = static_cast<const velora_vec2*>(s.lists[XYOrigins].data);
        for (std::size_t i = 0; i < sections; ++i) {
            const double rho = f.surface == Surface::Phase ? s.radii[XYPhase] : s.radii[i == 0 ? XYInner : XYOuter];
            const std::size_t first = i * m;
            // The first copy of a ring has not been turned yet, so it must be the starting point
            // exactly, and a bit comparison is in order.
            CHECK_MSG(same(xyOrigin[first].x, rho) && same(xyOrigin[first].y, 0.0), "ring %zu starts off (ρ, 0)", i);
            velora_vec3 e{}, b{};
            // The amplitudes are taken at (rho, 0) and the height of the cut. Using f.height would
            // give a different answer whenever the plane was moved after the surface was
            // calculated.
            expectStatus(velora_api_get_electric_amplitude(f.handle, rho, 0.0, f.sectionHeight, &e), VELORA_OK,
                         "electric amplitude");
            expectStatus(velora_api_get_magnetic_amplitude(f.handle, rho, 0.0, f.sectionHeight, &b), VELORA_OK,
                         "magnetic amplitude");
            CHECK_MSG(sameValue(xyElectric[first].x, e.x) && sameValue(xyElectric[first].y, e.y),
                      "electric ring %zu", i);
            CHECK_MSG(sameValue(xyMagnetic[first].x, b.x) && sameValue(xyMagnetic[first].y, b.y),
                      "magnetic ring %zu", i);
        }
    }

    void fieldAmplitudes(Facade& f, const Snapshot& before) {
        // Asks for n steps along the line and m copies around a ring, then sorts the outcome into
        // three groups: refused for want of a wave or a surface, accepted, or failed for want of
        // memory. Each group has its own demands on the lists.
        const std::uint32_t n = in.count(), m = in.count();
        const velora_status s = velora_api_calculate_field_amplitudes(f.handle, n, m);
        if (!f.waveSet || f.surface == Surface::None) {
            // The facade reports the missing set-up instead of calling an empty generator.
            expectStatus(s, VELORA_ERROR_USAGE, "field amplitudes before set-up");
            const Snapshot after = snapshotOf(f.handle);
            for (int i = 0; i < kLists; ++i) CHECK(after.hashes[i] == before.hashes[i]);
            return;
        }
        // A large n always asks for a large line, so its success is an error. A large m matters
        // only if the line reaches the plane, which is known only once the frame has been
        // examined.
        const bool impossibleLine = n >= kMinImpossibleCount;
        const bool impossibleRing = m >= kMinImpossibleCount;
        if (s == VELORA_OK) {
            CHECK_MSG(!impossibleLine, "a line of %u steps was made", n);
            // Also for rings of an impossible size: they are then only accepted when the line
            // stays below the plane, and the frame must show that.
            checkFrame(f, n, m);
            return;
        }
        // Only an impossible count may fail, and only with the allocation statuses; rings of an
        // impossible size are only asked for when the line reaches the plane.
        CHECK_MSG(impossibleLine || impossibleRing, "field amplitudes (%u, %u) failed with %d", n, m, s);
        CHECK_MSG(isAllocationFailure(s), "field amplitudes (%u, %u) failed with %d", n, m, s);
        // The status was tested without expectStatus because two values are allowed, so the
        // message has to be demanded separately.
        expectMessage();
        // The origin points are replaced whole only at the end, so they keep the last frame.
        CHECK(hashOf(readList(f.handle, XZOrigins)) == before.hashes[XZOrigins]);
        // And the facade goes on working.
        expectStatus(velora_api_calculate_field_amplitudes(f.handle, 2, 3), VELORA_OK,
                     "field amplitudes after failure");
        // Checks the recovery and also leaves the facade with a complete small frame, which the
        // snapshot at the end of facadeStep then records.
        checkFrame(f, 2, 3);
    }

    void plotIntensity(Facade& f) {
        currentOp = "plot intensity";
        PointList& slot = lists[in.byte() % lists.size()];
        const std::uint32_t n = in.count();
        // Supplies an address that the library cannot have returned. Starting from NULL would not
        // show whether a failed call had set the pointer to NULL.
        static int sentinel;
        velora_point_list* out = reinterpret_cast<velora_point_list*>(&sentinel);
        const velora_status s = velora_api_plot_intensity(f.handle, n, &out);
        // A failed plot returns here before the slot is touched, so a list held there from earlier
        // remains valid.
        if (n >= kMinImpossibleCount) {
            CHECK_MSG(isAllocationFailure(s), "plot of %u points returned %d", n, s);
            expectMessage();
            CHECK(out == reinterpret_cast<velora_point_list*>(&sentinel));
            return;
        }
        expectStatus(s, VELORA_OK, currentOp);
        CHECK(out != nullptr);
        // The old list is released only after the new one has arrived, and before the slot is
        // overwritten, which would lose its handle.
        destroyList(slot);
        slot.handle = out;
        // The only place outside the create functions that raises the count, because this call
        // hands over ownership of a new object.
        ++live;
        const velora_vec2* data = nullptr;
        size_t length = 0;
        expectStatus(velora_point_list_data(out, &data, &length), VELORA_OK, "point list data");
        CHECK_MSG(length == n, "plot of %u points has %zu", n, length);
        CHECK(data != nullptr || length == 0);
        for (std::size_t i = 0; i < length; ++i) {
            // sin² of the polar angle times a direction turned by rounding only: inside the unit disc.
            CHECK_MSG(std::fabs(data[i].x) <= 1.0 + 1e-9 && std::fabs(data[i].y) <= 1.0 + 1e-9,
                      "plot point %zu is (%g, %g)", i, data[i].x, data[i].y);
        }
        // Records the contents as first seen; listData compares all later reads with them.
        slot.view = {data, length, sizeof(velora_vec2)};
        slot.hash = hashOf(slot.view);
    }

    void listData(PointList& l) {
        currentOp = "point list data";
        // An empty slot is passed over, not filled, since a list can come only from plotting with
        // a facade.
        if (l.handle == nullptr) return;
        const velora_vec2* data = nullptr;
        size_t length = 0;
        expectStatus(velora_point_list_data(l.handle, &data, &length), VELORA_OK, currentOp);
        // Compares both the freshly returned view and the one saved at creation, so the storage
        // must have stayed in place as well as kept its contents.
        const ListView now{data, length, sizeof(velora_vec2)};
        // The list belongs to the caller: it outlives the facade and nothing else changes it.
        CHECK(length == l.view.length && hashOf(now) == l.hash && hashOf(l.view) == l.hash);
    }

    // ---- Charge and projection -----------------------------------------------------------------

    void chargeQuery(Charge& c) {
        // Chooses one of the six charge queries. The time and both coordinates are read in each
        // case, though the first two kinds use only the time, so the rest of the input decodes
        // alike.
        const int kind = in.byte() % 6;
        const double t = in.real(), x = in.real(), z = in.real();
        double d = kUntouched;
        velora_vec2 v{kUntouched, kUntouched};
        velora_status s;
        switch (kind) {
            case 0:
                currentOp = "charge z";
                s = velora_charge_field_z_coordinate(c.handle, t, &d);
                // Runs before the status is checked. If the call failed, d would still be a NaN,
                // the negated comparison would pass, and expectStatus below would report the real
                // reason.
                CHECK_MSG(!(std::fabs(d) > std::fabs(c.amplitude)), "z %g beyond amplitude %g", d, c.amplitude);
                break;
            case 1:
                currentOp = "charge normalized z";
                s = velora_charge_field_z_coordinate_normalized(c.handle, t, &d);
                // The coordinate divided by the amplitude is a cosine and cannot exceed 1 in size.
                // NaN passes, as it may result from an infinite time.
                CHECK_MSG(!(std::fabs(d) > 1.0), "cos = %g", d);
                break;
            case 2:
                currentOp = "charge electric field";
                s = velora_charge_field_electric_field(c.handle, t, x, z, &v);
                break;
            case 3:
                currentOp = "charge field direction";
                s = velora_charge_field_electric_field_direction(c.handle, t, x, z, &v);
                break;
            case 4:
                currentOp = "charge magnetic amplitude";
                s = velora_charge_field_magnetic_field_amplitude(c.handle, t, x, z, &d);
                break;
            default:
                currentOp = "charge magnetic field";
                s = velora_charge_field_magnetic_field(c.handle, t, x, z, &d);
                break;
        }
        expectStatus(s, VELORA_OK, currentOp);
    }

    void projectedQuery(Projected& p) {
        // Chooses one of eight queries, of which the last three also depend on the time. The first
        // ones return fixed properties of the projection and can be compared with exact values.
        const int kind = in.byte() % 8;
        const double t = in.real();
        velora_vec2 v{kUntouched, kUntouched};
        velora_status s;
        switch (kind) {
            case 0:
                currentOp = "center offset";
                s = velora_projected_fields_center_offset(p.handle, &v);
                // Bit comparison also covers a centre of -0.0, which == would accept in place of
                // 0.0.
                CHECK(same(v.x, p.centerX) && same(v.y, p.centerY));
                break;
            case 1:
                currentOp = "x axis";
                s = velora_projected_fields_x_axis_direction(p.handle, &v);
                // The x and y directions span the projection itself and are therefore constants,
                // whatever point was set.
                CHECK(same(v.x, 1.0) && same(v.y, 0.0));
                break;
            case 2:
                currentOp = "y axis";
                s = velora_projected_fields_y_axis_direction(p.handle, &v);
                CHECK(same(v.x, 0.0) && same(v.y, 1.0));
                break;
            case 3:
                currentOp = "z axis";
                s = velora_projected_fields_z_axis_direction(p.handle, &v);
                // The projected axis may be shortened but neither coordinate can exceed 1. The
                // negated form lets a NaN through.
                CHECK(!(std::fabs(v.x) > 1.0) && !(std::fabs(v.y) > 1.0));
                break;
            case 4:
                currentOp = "observation point";
                s = velora_projected_fields_get_observation_point(p.handle, &v);
                break;
            case 5:
                currentOp = "projected magnetic field";
                s = velora_projected_fields_get_projected_magnetic_field(p.handle, t, &v);
                break;
            case 6:
                currentOp = "projected field derivative";
                s = velora_projected_fields_get_projected_electric_field_derivative(p.handle, t, &v);
                break;
            default:
                currentOp = "pointing vector";
                s = velora_projected_fields_get_pointing_vector(p.handle, t, &v);
                break;
        }
        expectStatus(s, VELORA_OK, currentOp);
    }

    // ---- NULL handles and out-parameters -------------------------------------------------------

    // Calls one entry point with a NULL handle, or with a valid handle and a NULL out-parameter;
    // each must fail with the invalid-argument status, change nothing and write nothing.
    void nullArgument(int slot) {
        currentOp = "null argument";
        const int entry = in.byte();
        // Decides which side is left out: the handle, or the out-parameter. Entries 0 to 4, among
        // others, pass their single NULL literally and do the same for either value.
        const bool nullHandle = in.byte() % 2 == 0;
        Facade& f = facade(slot);
        const velora_api* api = nullHandle ? nullptr : f.handle;
        velora_charge_field* c = nullHandle ? nullptr : charge(slot).handle;
        velora_projected_fields* p = nullHandle ? nullptr : projection(slot).handle;
        double dStore = kUntouched;
        velora_vec2 v2Store{kUntouched, kUntouched};
        velora_vec3 v3Store{kUntouched, kUntouched, kUntouched};
        // With a NULL handle the out-parameters are valid, and the other way round.
        double* d = nullHandle ? &dStore : nullptr;
        velora_vec2* v2 = nullHandle ? &v2Store : nullptr;
        velora_vec3* v3 = nullHandle ? &v3Store : nullptr;
        const velora_vec2* pointsStore = nullptr;
        const double* doublesStore = nullptr;
        // Any value works as long as the final check compares with the same one; a refused
        // accessor must not alter it.
        size_t lengthStore = 7;
        const velora_vec2** points = nullHandle ? &pointsStore : nullptr;
        const double** doubles = nullHandle ? &doublesStore : nullptr;
        velora_point_list* listStore = nullptr;
        velora_point_list** list = nullHandle ? &listStore : nullptr;
        const Snapshot before = f.snap;

        velora_status s;
        // Cases 0 to 48 make one refused call each, and the remaining value 49 falls to the
        // default, where the releases must succeed.
        switch (entry % 50) {
            case 0: s = velora_api_create(nullptr); break;
            case 1: s = velora_charge_field_create(1, 1, 1, nullptr); break;
            case 2: s = velora_projected_fields_create(1, 1, 1, 0, 0, 0.5, nullptr); break;
            case 3: s = velora_api_set_wave_data(nullptr, 1, 1, 1); break;
            case 4: s = velora_api_set_up_xy_plane(nullptr, 1, 1); break;
            case 5: s = velora_api_get_current_dipole_moment(api, 0, d); break;
            case 6: s = velora_api_get_time(api, 3, 4, d); break;
            case 7: s = velora_api_get_electric_amplitude(api, 3, 0, 4, v3); break;
            case 8: s = velora_api_get_magnetic_amplitude(api, 3, 0, 4, v3); break;
            case 9: s = velora_api_get_electric_field(api, 0, 3, 0, 4, v3); break;
            case 10: s = velora_api_get_magnetic_field(api, 0, 3, 0, 4, v3); break;
            case 11: s = velora_api_get_normalized_electric_field(api, 0, 3, 0, 4, v3); break;
            case 12: s = velora_api_get_normalized_magnetic_field(api, 0, 3, 0, 4, v3); break;
            case 13: s = velora_api_get_intensity(api, 3, 0, 4, d); break;
            case 14: s = velora_api_get_intensity_for_direction(api, 1, d); break;
            case 15: s = velora_api_calculate_phase_surface(nullptr, 1); break;
            case 16: s = velora_api_calculate_equal_intensity_surface(nullptr, 1); break;
            case 17: s = velora_api_calculate_field_amplitudes(nullptr, 1, 1); break;
            case 18: s = velora_api_xz_plane_electric_amplitudes(api, points, &lengthStore); break;
            case 19: s = velora_api_xz_plane_magnetic_amplitudes(api, doubles, &lengthStore); break;
            case 20: s = velora_api_xz_plane_amplitudes_origin_points(api, points, &lengthStore); break;
            case 21: s = velora_api_xy_plane_electric_amplitudes(api, points, &lengthStore); break;
            case 22: s = velora_api_xy_plane_magnetic_amplitudes(api, points, &lengthStore); break;
            case 23: s = velora_api_xy_plane_amplitudes_origin_points(api, points, &lengthStore); break;
            case 24:
                // The earlier list entries leave out the data pointer; this one and the next leave
                // out the length. The data pointer is valid here, and the check at the end
                // requires that it was not written.
                s = velora_api_xz_plane_electric_amplitudes(api, &pointsStore, nullHandle ? &lengthStore : nullptr);
                break;
            case 25:
                s = velora_api_xz_plane_magnetic_amplitudes(api, &doublesStore, nullHandle ? &lengthStore : nullptr);
                break;
            case 26: s = velora_api_xz_plane_phase_surface_radius(api, d); break;
            case 27: s = velora_api_xy_plane_phase_surface_radius(api, d); break;
            case 28: s = velora_api_xz_plane_equal_intensity_surface_radius(api, d); break;
            case 29: s = velora_api_xy_plane_equal_intensity_surface_inner_radius(api, d); break;
            case 30: s = velora_api_xy_plane_equal_intensity_surface_outer_radius(api, d); break;
            case 31: s = velora_api_plot_intensity(api, 5, list); break;
            case 32: s = velora_point_list_data(nullptr, &pointsStore, &lengthStore); break;
            case 33: {
                // A real list with a NULL out-parameter.
                velora_point_list* owned = nullptr;
                // The list is released within this case, before the live count is compared, so
                // live needs no adjustment.
                expectStatus(velora_api_plot_intensity(f.handle, 3, &owned), VELORA_OK, "plot intensity");
                s = velora_point_list_data(owned, nullptr, &lengthStore);
                // The second call lacks the length instead of the data pointer. Its status is kept
                // and judged only after the list has been released.
                const velora_status s2 = velora_point_list_data(owned, &pointsStore, nullptr);
                velora_point_list_destroy(owned);
                CHECK(s2 == VELORA_ERROR_INVALID_ARGUMENT);
                break;
            }
            case 34: s = velora_charge_field_z_coordinate(c, 0, d); break;
            case 35: s = velora_charge_field_z_coordinate_normalized(c, 0, d); break;
            case 36: s = velora_charge_field_electric_field(c, 0, 1, 1, v2); break;
            case 37: s = velora_charge_field_electric_field_direction(c, 0, 1, 1, v2); break;
            case 38: s = velora_charge_field_magnetic_field_amplitude(c, 0, 1, 1, d); break;
            case 39: s = velora_charge_field_magnetic_field(c, 0, 1, 1, d); break;
            case 40: s = velora_projected_fields_center_offset(p, v2); break;
            case 41: s = velora_projected_fields_x_axis_direction(p, v2); break;
            case 42: s = velora_projected_fields_y_axis_direction(p, v2); break;
            case 43: s = velora_projected_fields_z_axis_direction(p, v2); break;
            case 44: s = velora_projected_fields_set_observation_point(nullptr, 1, 1, 1); break;
            case 45: s = velora_projected_fields_get_observation_point(p, v2); break;
            case 46: s = velora_projected_fields_get_projected_magnetic_field(p, 0, v2); break;
            case 47: s = velora_projected_fields_get_projected_electric_field_derivative(p, 0, v2); break;
            case 48: s = velora_projected_fields_get_pointing_vector(p, 0, v2); break;
            default:
                // Releasing NULL does nothing.
                velora_api_destroy(nullptr);
                velora_charge_field_destroy(nullptr);
                velora_projected_fields_destroy(nullptr);
                velora_point_list_destroy(nullptr);
                // Nothing was refused here, so there is no status or message for the common checks
                // to examine.
                return;
        }
        CHECK_MSG(s == VELORA_ERROR_INVALID_ARGUMENT, "entry %d with a NULL %s returned %d", entry % 50,
                  nullHandle ? "handle" : "out-parameter", s);
        expectMessage();
        CHECK(same(dStore, kUntouched) && same(v2Store.x, kUntouched) && same(v3Store.z, kUntouched));
        CHECK(pointsStore == nullptr && doublesStore == nullptr && listStore == nullptr && lengthStore == 7);
        // Compares with the snapshot from before the calls: a refused call on a valid handle may
        // not leave a trace in its lists or radii.
        const Snapshot after = snapshotOf(f.handle);
        for (int i = 0; i < kLists; ++i) CHECK(after.hashes[i] == before.hashes[i]);
        for (int i = 0; i < kRadii; ++i) CHECK(same(after.radii[i], before.radii[i]));
    }

    // ---- Fields on grids -----------------------------------------------------------------------

    // A grid dimension: mostly small, sometimes one that no bounded buffer can hold. Field lines
    // get no dimension that they would accept and then work through for long.
    std::uint32_t dimension(bool forLines) {
        static constexpr std::array<std::uint32_t, 8> batch = {0xffffffffu, 0x80000000u, 1u << 20, 65536u,
                                                               1025u,       1u,          2u,       16u};
        // Sizes chosen so that large line requests fall outside the limits: 1025 by 1025 is
        // 1050625 nodes, above the 524288 that dipoleLines expects to be accepted.
        static constexpr std::array<std::uint32_t, 8> lines = {0xffffffffu, 0x80000000u, 1025u, 1u, 2u, 3u, 16u, 0u};
        const std::uint8_t selector = in.byte();
        // Selectors below 0xe0 give 0 to 16, so most grids are small enough to be served. The top
        // 32 selectors index a table.
        if (selector < 0xe0) return selector % 17;
        return (forLines ? lines : batch)[selector % 8];
    }

    // Origins and spacings may be any value, including NaN, zero and infinities. The batch checks
    // treat such a grid as valid and compare the results, while dipoleLines expects it to be
    // refused.
    velora_plane_grid readGrid(bool forLines) {
        velora_plane_grid g{};
        g.origin_x = in.real();
        g.origin_y = in.real();
        g.spacing_x = in.real();
        g.spacing_y = in.real();
        g.columns = dimension(forLines);
        g.rows = dimension(forLines);
        return g;
    }

    struct RowRange {
        std::uint32_t begin = 0, end = 0;
        // The range is half open, so begin == end is an empty but valid range, also at the very
        // end of the grid.
        bool valid(const velora_plane_grid& g) const { return begin <= end && end <= g.rows; }
        // An invalid range counts as no points, which keeps its buffer small. The product is
        // formed in 64 bits, where even two dimensions of 0xffffffff fit.
        std::uint64_t points(const velora_plane_grid& g) const {
            return valid(g) ? std::uint64_t{end - begin} * g.columns : 0;
        }
    };

    // Rows of grids without columns too, however many: such a call must return at once.
    RowRange readRows(const velora_plane_grid& g) {
        const std::uint32_t rows = g.rows;
        switch (in.byte() % 8) {
            case 0: return {0, rows};
            case 1: return {1, 0};
            case 2: return {0, rows + 1u};  // past the end, or an empty range when it wraps
            case 3: return {rows, rows};
            default: {
                // The sum is formed in 64 bits because 0xffffffff + 1 would wrap to 0 in 32 bits,
                // and a remainder by zero is undefined.
                const auto begin = static_cast<std::uint32_t>(in.byte() % (std::uint64_t{rows} + 1));
                // Keeps end between begin and rows, both included: with 5 rows and begin = 3 the
                // byte is taken modulo 3 and end becomes 3, 4 or 5.
                const auto end = static_cast<std::uint32_t>(begin + in.byte() % (std::uint64_t{rows} - begin + 1));
                return {begin, end};
            }
        }
    }

    // Capacities around the one a call needs, held to what a buffer of the harness may have.
    std::size_t readCapacity(std::uint64_t needed) {
        // Aims at the edges of the capacity test: exactly enough, one entry too few, a little
        // more, none at all, or an unrelated small number. The result is not always sufficient,
        // and checkBatch works out which status that calls for.
        std::uint64_t c;
        switch (in.byte() % 6) {
            case 0: c = needed; break;
            // Guards the subtraction, which would wrap to the largest 64-bit value for a call that
            // needs nothing.
            case 1: c = needed == 0 ? 0 : needed - 1; break;
            case 2: c = needed + in.byte() % 5; break;
            case 3: c = 0; break;
            default: c = in.byte(); break;
        }
        // A need that exceeds kMaxBuffer gets at most 63 entries instead, so a huge grid tests the
        // refusal without the harness allocating for it.
        return c <= kMaxBuffer ? static_cast<std::size_t>(c) : in.byte() % 64;
    }

    // The point of grid index k counted from the first row of the range, as the grid defines it.
    static velora_vec2 gridPoint(const velora_plane_grid& g, const RowRange& r, std::uint64_t k) {
        // Points run along a row first: with 4 columns and begin = 2, index 6 is column 2 of row
        // 3. Callers have made sure that there are points, so columns is not 0.
        const auto i = static_cast<std::uint32_t>(k % g.columns);
        const auto j = static_cast<std::uint32_t>(r.begin + k / g.columns);
        // The comparison with the library is bit for bit, so the coordinate must be the origin
        // plus index times spacing. Adding up the spacing step by step would round differently.
        return {g.origin_x + static_cast<double>(i) * g.spacing_x, g.origin_y + static_cast<double>(j) * g.spacing_y};
    }

    // A mask of 0 stands for all components: for three dimensions it becomes binary 111, for one
    // dimension 1. The entries per point are counted from this expanded form.
    static std::uint32_t selectedMask(std::uint32_t mask, std::size_t dimension) {
        return mask == 0 ? (1u << dimension) - 1u : mask;
    }
    // Rejects bits beyond the components a quantity has. Mask 4 fits a vector of three but not one
    // of two, and mask 8, the largest the callers read, fits neither.
    static bool maskFits(std::uint32_t mask, std::size_t dimension) {
        return (selectedMask(mask, dimension) & ~((1u << dimension) - 1u)) == 0;
    }

    // Checks the entries of `points` points at `perPoint` values each: nothing past them, and
    // nothing at all on a failed call.
    template <typename T>
    void checkWrites(const GuardedBuffer<T>& buffer, velora_status s, std::uint64_t points, std::size_t perPoint) {
        // A refusal may write nothing, so the scan then starts at entry 0. On success the product
        // cannot overflow, because checkBatch has already found it to fit the capacity.
        const std::size_t written = s == VELORA_OK ? static_cast<std::size_t>(points) * perPoint : 0;
        CHECK_MSG(buffer.untouchedFrom(written), "%s wrote past entry %zu of a capacity of %zu", currentOp, written,
                  buffer.capacity());
    }

    // The selected components of one point's result against the point query's values.
    template <typename T>
    void checkPoint(const GuardedBuffer<T>& buffer, std::size_t first, const double* expected, std::uint32_t mask,
                    std::uint64_t point) {
        // Counts the selected components, while i counts those of the vector. With mask binary
        // 101, x is found at first and z at first + 1, as unselected components leave no gap.
        std::size_t c = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            if (((mask >> i) & 1u) == 0) continue;
            // A float batch must equal the double result rounded once, so the expected value is
            // narrowed in the same way before comparing.
            const T want = static_cast<T>(expected[i]);
            CHECK_MSG(sameEntry(buffer[first + c], want), "%s: point %llu component %zu is %g, the point query %g",
                      currentOp, static_cast<unsigned long long>(point), i, static_cast<double>(buffer[first + c]),
                      static_cast<double>(want));
            ++c;
        }
    }

    // A dipole quantity at one position through the facade's point queries, which the grid
    // batches must equal bit for bit.
    static void dipoleQuery(const velora_api* api, int quantity, double t, const velora_vec3& p, double (&out)[3]) {
        velora_vec3 v{};
        double d = 0.0;
        velora_status s;
        switch (quantity) {
            case 0: s = velora_api_get_electric_field(api, t, p.x, p.y, p.z, &v); break;
            case 1: s = velora_api_get_magnetic_field(api, t, p.x, p.y, p.z, &v); break;
            case 2: s = velora_api_get_normalized_electric_field(api, t, p.x, p.y, p.z, &v); break;
            case 3: s = velora_api_get_normalized_magnetic_field(api, t, p.x, p.y, p.z, &v); break;
            case 4: s = velora_api_get_electric_amplitude(api, p.x, p.y, p.z, &v); break;
            case 5: s = velora_api_get_magnetic_amplitude(api, p.x, p.y, p.z, &v); break;
            default: s = velora_api_get_intensity(api, p.x, p.y, p.z, &d); break;
        }
        expectStatus(s, VELORA_OK, "reference point query");
        // The intensity is a single number and fills only the first place. Its mask selects just
        // that component, so the other two are not looked at.
        if (quantity == 6) {
            out[0] = d;
        } else {
            out[0] = v.x, out[1] = v.y, out[2] = v.z;
        }
    }

    void dipoleBatch(EmFieldSlot& f) {
        // Two bits of one byte choose among four entry points: explicit positions or a grid, and
        // float or double output.
        const std::uint8_t flags = in.byte();
        const bool positions = (flags & 1) != 0;
        const bool narrow = (flags & 2) != 0;
        if (narrow) {
            dipoleBatchInto<float>(f, positions);
        } else {
            dipoleBatchInto<double>(f, positions);
        }
    }

    // One batch call's arguments: a grid and its rows or positions, and a guarded destination.
    template <typename T>
    struct BatchCall {
        velora_plane_grid grid{};
        RowRange rows;
        std::vector<velora_vec3> places;
        // Points the call is asked for, and 0 if the row range is invalid.
        std::uint64_t points = 0;
        // Stays at 1 when the quantity or mask is not acceptable, because checkBatch divides by
        // it.
        std::size_t perPoint = 1;
        GuardedBuffer<T> buffer{0};
        T* out = nullptr;
        const velora_vec3* at = nullptr;
        // Starts from a value no small batch reports, so a call that forgets to set its count is
        // noticed both on success and on failure.
        size_t written = kUnwritten;
    };

    template <typename T>
    void readBatch(BatchCall<T>& c, bool positions, std::size_t perPoint) {
        c.perPoint = perPoint;
        if (positions) {
            // Up to eight positions, and none as a case of its own.
            c.places.resize(in.byte() % 9);
            for (auto& p : c.places) p = {in.real(), in.real(), in.real()};
            c.points = c.places.size();
        } else {
            c.grid = readGrid(false);
            c.rows = readRows(c.grid);
            c.points = c.rows.points(c.grid);
        }
        // Replaces the buffer's storage, so the destination pointer below has to be taken after
        // this line.
        c.buffer = GuardedBuffer<T>(readCapacity(c.points * perPoint));
        // NULL is allowed for a destination of no capacity and for no positions.
        const std::uint8_t nulls = in.byte();
        c.out = c.buffer.capacity() == 0 && (nulls & 1) != 0 ? nullptr : c.buffer.data();
        c.at = c.places.empty() && (nulls & 2) != 0 ? nullptr : c.places.data();
    }

    // The status the arguments call for, nothing written on a refusal and nothing past the points
    // on success; true when there are points whose values are to be checked.
    template <typename T>
    bool checkBatch(const BatchCall<T>& c, velora_status s, bool valid) {
        // Invalid arguments take precedence over a short buffer. Dividing the capacity avoids a
        // product that could overflow for a huge grid: 7 entries at 3 per point hold 2 points, so
        // 3 points must be refused.
        const velora_status want = !valid                                          ? VELORA_ERROR_INVALID_ARGUMENT
                                   : c.points > c.buffer.capacity() / c.perPoint ? VELORA_ERROR_LENGTH
                                                                                  : VELORA_OK;
        expectStatus(s, want, currentOp);
        checkWrites(c.buffer, s, c.points, c.perPoint);
        if (s != VELORA_OK) {
            CHECK(c.written == 0);  // every failure reports no points
            return false;
        }
        CHECK_MSG(c.written == c.points, "%zu points written of %llu", c.written,
                  static_cast<unsigned long long>(c.points));
        // An accepted call without points has nothing to compare, and the callers' index of the
        // last point would wrap below zero.
        return c.points != 0;
    }

    template <typename T>
    void dipoleBatchInto(EmFieldSlot& f, bool positions) {
        currentOp = positions ? "em field positions" : "em field grid";
        // Runs from -1 to 8, while 0 to 6 are the quantities known here, so both ends of the range
        // are overstepped.
        const auto quantity = static_cast<velora_dipole_quantity>(in.byte() % 10) - 1;
        const std::uint32_t mask = in.byte() % 9;
        const auto plane = static_cast<velora_grid_plane>(in.byte() % 3);
        const double t = in.real(), height = in.real();
        const bool known = quantity >= 0 && quantity <= 6;
        const std::size_t dimension = quantity == 6 ? 1 : 3;
        const bool fits = known && maskFits(mask, dimension);
        BatchCall<T> c;
        // The number of set bits is the number of values per point. An unacceptable mask gets 1,
        // as the call will be refused before the size matters.
        readBatch(c, positions, fits ? std::popcount(selectedMask(mask, dimension)) : 1);

        velora_status s;
        if constexpr (std::is_same_v<T, float>) {
            s = positions ? velora_em_field_positions_f32(f.handle, quantity, mask, t, c.at, c.places.size(), c.out,
                                                          c.buffer.capacity(), &c.written)
                          : velora_em_field_grid_f32(f.handle, quantity, mask, t, plane, height, &c.grid, c.rows.begin,
                                                     c.rows.end, c.out, c.buffer.capacity(), &c.written);
        } else {
            s = positions ? velora_em_field_positions(f.handle, quantity, mask, t, c.at, c.places.size(), c.out,
                                                      c.buffer.capacity(), &c.written)
                          : velora_em_field_grid(f.handle, quantity, mask, t, plane, height, &c.grid, c.rows.begin,
                                                 c.rows.end, c.out, c.buffer.capacity(), &c.written);
        }
        const bool planeKnown = plane == VELORA_PLANE_XZ || plane == VELORA_PLANE_XY;
        // The form with positions takes no plane and no rows, so neither can make it invalid.
        if (!checkBatch(c, s, fits && (positions || (planeKnown && c.rows.valid(c.grid))))) return;

        // The first and the last point against the point queries of a facade with the same wave.
        ReferenceFacade reference(f.wave);
        // The last index lies in the final row and column, where a wrong step or row offset shows
        // most. With a single point both indices are 0.
        for (const std::uint64_t k : {std::uint64_t{0}, c.points - 1}) {
            velora_vec3 p;
            if (positions) {
                p = c.places[k];
            } else {
                const velora_vec2 q = gridPoint(c.grid, c.rows, k);
                // In the XZ plane the grid's second axis is z and y is 0, so the height does not
                // enter. In the XY plane the height supplies z.
                p = plane == VELORA_PLANE_XZ ? velora_vec3{q.x, 0.0, q.y} : velora_vec3{q.x, q.y, height};
            }
            double expected[3] = {};
            dipoleQuery(reference.handle, quantity, t, p, expected);
            checkPoint(c.buffer, static_cast<std::size_t>(k) * c.perPoint, expected, selectedMask(mask, dimension), k);
        }
    }

    void chargeBatch(Charge& c) {
        // Uses the same two flag bits as dipoleBatch, bit 0 for positions and bit 1 for float
        // output.
        const std::uint8_t flags = in.byte();
        if ((flags & 2) != 0) {
            chargeBatchInto<float>(c, (flags & 1) != 0);
        } else {
            chargeBatchInto<double>(c, (flags & 1) != 0);
        }
    }

    // Quantities 0 and 1 are pairs in the plane, 2 is the single magnetic value, and the spatial
    // ones above have three components. Callers ask only about quantities they have found to be
    // known.
    static std::size_t chargeDimension(velora_charge_quantity q) { return q == 2 ? 1 : (q <= 1 ? 2 : 3); }

    template <typename T>
    void chargeBatchInto(Charge& charge, bool positions) {
        currentOp = positions ? "charge field positions" : "charge field grid";
        const auto quantity = static_cast<velora_charge_quantity>(in.byte() % 7) - 1;
        const std::uint32_t mask = in.byte() % 9;
        // The planar quantities lie in the XZ plane only.
        const auto plane = static_cast<velora_grid_plane>(in.byte() % 3);
        const double t = in.real(), height = in.real();
        // The two forms accept different quantities: positions take the spatial ones, 3 and 4, and
        // grids the planar ones, 0 to 2, on the XZ plane. The other combinations have to be
        // refused.
        const bool known = positions ? (quantity == 3 || quantity == 4)
                                     : (quantity >= 0 && quantity <= 2 && plane == VELORA_PLANE_XZ);
        const std::size_t dimension = known ? chargeDimension(quantity) : 1;
        const bool fits = known && maskFits(mask, dimension);
        BatchCall<T> c;
        readBatch(c, positions, fits ? std::popcount(selectedMask(mask, dimension)) : 1);

        velora_status s;
        if constexpr (std::is_same_v<T, float>) {
            s = positions ? velora_charge_field_positions_f32(charge.handle, quantity, mask, t, c.at, c.places.size(),
                                                              c.out, c.buffer.capacity(), &c.written)
                          : velora_charge_field_grid_f32(charge.handle, quantity, mask, t, plane, height, &c.grid, c.rows.begin,
                                                         c.rows.end, c.out, c.buffer.capacity(), &c.written);
        } else {
            s = positions ? velora_charge_field_positions(charge.handle, quantity, mask, t, c.at, c.places.size(),
                                                          c.out, c.buffer.capacity(), &c.written)
                          : velora_charge_field_grid(charge.handle, quantity, mask, t, plane, height, &c.grid, c.rows.begin,
                                                     c.rows.end, c.out, c.buffer.capacity(), &c.written);
        }
        // The C interface has point queries for the planar quantities only.
        if (!checkBatch(c, s, fits && (positions || c.rows.valid(c.grid))) || positions) return;
        for (const std::uint64_t k : {std::uint64_t{0}, c.points - 1}) {
            const velora_vec2 p = gridPoint(c.grid, c.rows, k);
            double expected[3] = {};
            velora_vec2 v{};
            velora_status q;
            // The magnetic field is a single value and goes straight into the first place, while
            // the other two quantities return a pair that is copied over.
            if (quantity == 2) {
                q = velora_charge_field_magnetic_field(charge.handle, t, p.x, p.y, &expected[0]);
            } else {
                q = quantity == 0 ? velora_charge_field_electric_field(charge.handle, t, p.x, p.y, &v)
                                  : velora_charge_field_electric_field_direction(charge.handle, t, p.x, p.y, &v);
                expected[0] = v.x, expected[1] = v.y;
            }
            expectStatus(q, VELORA_OK, "charge point query");
            checkPoint(c.buffer, static_cast<std::size_t>(k) * c.perPoint, expected, selectedMask(mask, dimension), k);
        }
    }

    void valuesPerPoint() {
        currentOp = "values per point";
        const bool dipole = in.byte() % 2 == 0;
        const std::int32_t quantity = static_cast<std::int32_t>(in.byte() % 10) - 1;
        const std::uint32_t mask = in.byte() % 9;
        size_t n = kUnwritten;
        const velora_status s = dipole ? velora_dipole_values_per_point(quantity, mask, &n)
                                       : velora_charge_values_per_point(quantity, mask, &n);
        const bool known = quantity >= 0 && quantity <= (dipole ? 6 : 4);
        // An unknown quantity gets the dimension 1 merely as a filler; known is tested first
        // wherever the result would matter.
        const std::size_t dimension = !known ? 1 : dipole ? (quantity == 6 ? 1 : 3) : chargeDimension(quantity);
        const bool fits = known && maskFits(mask, dimension);
        expectStatus(s, fits ? VELORA_OK : VELORA_ERROR_INVALID_ARGUMENT, currentOp);
        if (fits) {
            CHECK(n == static_cast<size_t>(std::popcount(selectedMask(mask, dimension))));
        } else {
            // Unlike the batch calls, which report 0 points on failure, a refused query must leave
            // its out-parameter alone.
            CHECK(n == kUnwritten);
        }
    }

    // ---- Complete fields -----------------------------------------------------------------------

    void completeQuery(CompleteSlot& d) {
        const int kind = in.byte() % 5;
        const double t = in.real(), x = in.real(), y = in.real(), z = in.real();
        velora_vec3 v{kUntouched, kUntouched, kUntouched};
        // All three terms begin with the preset pattern, so a term the call fails to write stays a
        // NaN.
        velora_vec3 terms[3] = {v, v, v};
        double psi = kUntouched;
        velora_status s;
        switch (kind) {
            case 0:
                currentOp = "complete electric field";
                s = velora_complete_dipole_field_electric_field(d.handle, t, x, y, z, &v);
                break;
            case 1:
                currentOp = "complete magnetic field";
                s = velora_complete_dipole_field_magnetic_field(d.handle, t, x, y, z, &v);
                break;
            case 2:
                currentOp = "complete electric terms";
                s = velora_complete_dipole_field_electric_field_terms(d.handle, t, x, y, z, &terms[0], &terms[1], &terms[2]);
                break;
            case 3:
                currentOp = "complete magnetic terms";
                s = velora_complete_dipole_field_magnetic_field_terms(d.handle, t, x, y, z, &terms[0], &terms[1], &terms[2]);
                break;
            default:
                currentOp = "stream function";
                // Takes no y, though one has been read, so the input decodes the same for all
                // kinds.
                s = velora_complete_dipole_field_stream_function(d.handle, t, x, z, &psi);
                break;
        }
        expectStatus(s, VELORA_OK, currentOp);
        // The other kinds are checked for their status alone. For the terms, a facade with the
        // same wave offers an independent value.
        if (kind != 2 && kind != 3) return;
        // The radiation terms are the facade's fields of the same wave, bit for bit.
        ReferenceFacade reference(d.wave);
        double expected[3] = {};
        // Quantity 0 is the electric and 1 the magnetic field, matching kinds 2 and 3. The last of
        // the three terms is the one compared.
        dipoleQuery(reference.handle, kind == 2 ? 0 : 1, t, {x, y, z}, expected);
        CHECK_MSG(sameValue(terms[2].x, expected[0]) && sameValue(terms[2].y, expected[1]) &&
                      sameValue(terms[2].z, expected[2]),
                  "radiation term (%g, %g, %g), the facade's field (%g, %g, %g)", terms[2].x, terms[2].y, terms[2].z,
                  expected[0], expected[1], expected[2]);
    }

    // The grid forms of both complete models: E or B, any components, either plane.
    template <typename Handle, typename Query>
    void completeGrid(const Handle* handle, const char* name, Query&& query) {
        if ((in.byte() & 1) != 0) {
            completeGridInto<float>(handle, name, query);
        } else {
            completeGridInto<double>(handle, name, query);
        }
    }

    template <typename T, typename Handle, typename Query>
    void completeGridInto(const Handle* handle, const char* name, Query& query) {
        currentOp = name;
        // Runs from -1 to 2, of which 0 for the electric and 1 for the magnetic field are valid.
        const std::int32_t quantity = static_cast<std::int32_t>(in.byte() % 4) - 1;
        const std::uint32_t mask = in.byte() % 9;
        const auto plane = static_cast<velora_grid_plane>(in.byte() % 3);
        const double t = in.real(), height = in.real();
        const bool known = (quantity == 0 || quantity == 1) && (plane == VELORA_PLANE_XZ || plane == VELORA_PLANE_XY);
        const bool fits = known && maskFits(mask, 3);
        BatchCall<T> c;
        readBatch(c, false, fits ? std::popcount(selectedMask(mask, 3)) : 1);
        // The type of the handle selects the overload, so the same checks serve both complete
        // models.
        const velora_status s = gridCall(handle, quantity, mask, t, plane, height, c);
        if (!checkBatch(c, s, fits && c.rows.valid(c.grid))) return;
        for (const std::uint64_t k : {std::uint64_t{0}, c.points - 1}) {
            const velora_vec2 q = gridPoint(c.grid, c.rows, k);
            const velora_vec3 p = plane == VELORA_PLANE_XZ ? velora_vec3{q.x, 0.0, q.y} : velora_vec3{q.x, q.y, height};
            velora_vec3 v{};
            // The query comes from the model under test, so the grid and the point form have to
            // agree with each other, not with the facade.
            expectStatus(query(handle, quantity == 0, t, p, &v), VELORA_OK, "grid point query");
            const double expected[3] = {v.x, v.y, v.z};
            checkPoint(c.buffer, static_cast<std::size_t>(k) * c.perPoint, expected, selectedMask(mask, 3), k);
        }
    }

    template <typename T>
    static velora_status gridCall(const velora_complete_dipole_field* d, std::int32_t quantity, std::uint32_t mask,
                                  double t, velora_grid_plane plane, double height, BatchCall<T>& c) {
        // Chosen at compile time; the branch for the other type is discarded, which is necessary
        // because its output pointer would not match.
        if constexpr (std::is_same_v<T, float>) {
            return velora_complete_dipole_field_grid_f32(d, quantity, mask, t, plane, height, &c.grid, c.rows.begin,
                                                         c.rows.end, c.out, c.buffer.capacity(), &c.written);
        } else {
            return velora_complete_dipole_field_grid(d, quantity, mask, t, plane, height, &c.grid, c.rows.begin,
                                                     c.rows.end, c.out, c.buffer.capacity(), &c.written);
        }
    }

    template <typename T>
    static velora_status gridCall(const velora_retarded_charge_field* r, std::int32_t quantity, std::uint32_t mask,
                                  double t, velora_grid_plane plane, double height, BatchCall<T>& c) {
        if constexpr (std::is_same_v<T, float>) {
            return velora_retarded_charge_field_grid_f32(r, quantity, mask, t, plane, height, &c.grid, c.rows.begin,
                                                         c.rows.end, c.out, c.buffer.capacity(), &c.written);
        } else {
            return velora_retarded_charge_field_grid(r, quantity, mask, t, plane, height, &c.grid, c.rows.begin,
                                                     c.rows.end, c.out, c.buffer.capacity(), &c.written);
        }
    }

    static velora_status completePointQuery(const velora_complete_dipole_field* d, bool electric, double t,
                                            const velora_vec3& p, velora_vec3* out) {
        // Gives both fields of the dipole one signature, the form in which completeGridInto calls
        // the query.
        return electric ? velora_complete_dipole_field_electric_field(d, t, p.x, p.y, p.z, out)
                        : velora_complete_dipole_field_magnetic_field(d, t, p.x, p.y, p.z, out);
    }

    static velora_status retardedPointQuery(const velora_retarded_charge_field* c, bool electric, double t,
                                            const velora_vec3& p, velora_vec3* out) {
        return electric ? velora_retarded_charge_field_electric_field(c, t, p.x, p.y, p.z, out)
                        : velora_retarded_charge_field_magnetic_field(c, t, p.x, p.y, p.z, out);
    }

    void retardedQuery(RetardedSlot& r) {
        const int kind = in.byte() % 4;
        const double t = in.real(), x = in.real(), y = in.real(), z = in.real();
        double d = kUntouched;
        velora_vec3 v{kUntouched, kUntouched, kUntouched};
        velora_status s;
        switch (kind) {
            case 0:
                currentOp = "retarded charge z";
                s = velora_retarded_charge_field_z_coordinate(r.handle, t, &d);
                // As in chargeQuery, a failed call leaves a NaN that passes here and is reported
                // by the status check below.
                CHECK_MSG(!(std::fabs(d) > std::fabs(r.amplitude)), "z %g beyond amplitude %g", d, r.amplitude);
                break;
            case 1:
                currentOp = "retarded time";
                s = velora_retarded_charge_field_retarded_time(r.handle, t, x, y, z, &d);
                break;
            case 2:
                currentOp = "retarded electric field";
                s = velora_retarded_charge_field_electric_field(r.handle, t, x, y, z, &v);
                break;
            default:
                currentOp = "retarded magnetic field";
                s = velora_retarded_charge_field_magnetic_field(r.handle, t, x, y, z, &v);
                break;
        }
        expectStatus(s, VELORA_OK, currentOp);
    }

    // ---- Field lines ---------------------------------------------------------------------------

    struct LinesView {
        const velora_vec2* points = nullptr;
        std::size_t pointCount = 0;
        // Offsets into points. Starts of 0, 4 and 9 describe two lines, one of 4 points and one of
        // 5, so there is always one offset more than there are lines.
        const size_t* starts = nullptr;
        std::size_t startCount = 0;
        std::uint64_t hash = 0;
    };

    // Reads both arrays and checks their structure before hashing, so the users of the result may
    // index through starts. The view is borrowed and ends with the next refill or release of the
    // lines.
    static LinesView readLines(const velora_field_lines* lines) {
        LinesView v;
        size_t n = 7;
        expectStatus(velora_field_lines_points(lines, &v.points, &n), VELORA_OK, "field lines points");
        v.pointCount = n;
        expectStatus(velora_field_lines_starts(lines, &v.starts, &n), VELORA_OK, "field lines starts");
        v.startCount = n;
        CHECK(v.points != nullptr || v.pointCount == 0);
        // line_count + 1 offsets from 0 up to the point count, never backwards.
        CHECK_MSG(v.starts != nullptr && v.startCount >= 1 && v.starts[0] == 0 &&
                      v.starts[v.startCount - 1] == v.pointCount,
                  "%zu line starts for %zu points", v.startCount, v.pointCount);
        // Equal neighbours are allowed and stand for an empty line; a decrease would give a line a
        // negative length.
        for (std::size_t i = 1; i < v.startCount; ++i) CHECK(v.starts[i - 1] <= v.starts[i]);
        // The factor gives the two hashes different weight, so exchanging their values does not
        // leave the sum the same. Either array changing is meant to show in the one result.
        v.hash = hashOf({v.points, v.pointCount, sizeof(velora_vec2)}) * 31 +
                 hashOf({v.starts, v.startCount, sizeof(size_t)});
        return v;
    }

    // A refused refill leaves the lines as they were; an accepted one gives well-formed lines of
    // finite points, inside `box` (x0, z0, x1, z1) when it is given.
    // A call with valid arguments may still be refused, by its message, for lines that would not
    // be finite (a wave that overflows); never accepted with such points.
    static bool refusedAsNotFinite(velora_status s) {
        // Recognises this refusal by the word "finite" in the message, so rewording that message
        // in the library would make afterLines report a wrong status.
        const char* m = velora_last_error_message();
        return s == VELORA_ERROR_INVALID_ARGUMENT && m != nullptr && std::string_view(m).find("finite") != std::string_view::npos;
    }

    void afterLines(LinesSlot& l, velora_status s, bool valid, const double* box) {
        if (!(valid && refusedAsNotFinite(s))) expectStatus(s, valid ? VELORA_OK : VELORA_ERROR_INVALID_ARGUMENT, currentOp);
        // Read after refusals too, so the lines must be well formed whatever the call returned.
        const LinesView v = readLines(l.handle);
        if (s != VELORA_OK) {
            CHECK_MSG(v.hash == l.hash, "a refused %s changed the lines", currentOp);
            return;
        }
        // The new hash is what later refused refills and plain reads are measured against.
        l.hash = v.hash;
        for (std::size_t i = 0; i < v.pointCount; ++i) {
            const velora_vec2 p = v.points[i];
            CHECK_MSG(std::isfinite(p.x) && std::isfinite(p.y), "line point %zu is (%g, %g)", i, p.x, p.y);
            if (box == nullptr) continue;
            // Allows for rounding in interpolated points in proportion to the grid's size: a box 4
            // wide and 6 high tolerates 1e-8.
            const double slack = 1e-9 * (std::fabs(box[2] - box[0]) + std::fabs(box[3] - box[1]));
            CHECK_MSG(p.x >= box[0] - slack && p.x <= box[2] + slack && p.y >= box[1] - slack &&
                          p.y <= box[3] + slack,
                      "line point %zu (%g, %g) outside the grid", i, p.x, p.y);
        }
    }

    void dipoleLines(CompleteSlot& d, LinesSlot& l) {
        currentOp = "dipole field lines";
        // Contains the largest accepted number of levels, 1024, and the first refused one, along
        // with 0.
        static constexpr std::array<std::uint32_t, 8> levels = {0u, 1u, 2u, 3u, 8u, 1024u, 1025u, 0xffffffffu};
        const double t = in.real();
        const velora_plane_grid g = readGrid(true);
        const double step = in.real();
        std::uint32_t count = levels[in.byte() % levels.size()];
        const double radius = in.real();
        // The call accepts up to 2^21 cells x levels, whose lines can take hundreds of MiB, more
        // than a fuzz run may allocate: where the limit would allow more than kMaxCellLevels, fewer
        // levels are asked for.
        if (g.columns >= 2 && g.rows >= 2 && count <= 1024) {
            const std::uint64_t cells = std::uint64_t{g.columns - 1} * (g.rows - 1);
            // Counts two units of work per cell and level. A 16 by 16 grid has 225 cells, and 1024
            // levels would make 460800, above kMaxCellLevels, so the count drops to 262144 / 450 =
            // 582. Requests beyond the library's own limit are left as they are, since their
            // refusal is to be tested.
            if (cells * 2 * count > kMaxCellLevels && cells * 2 * count <= (std::uint64_t{1} << 21)) {
                // At least one level remains, because 0 would turn an acceptable request into a
                // refused one.
                count = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, kMaxCellLevels / (2 * cells)));
            }
        }
        const velora_status s = velora_complete_dipole_field_field_lines(d.handle, t, &g, step, count, radius, l.handle);
        const std::uint64_t nodes = std::uint64_t{g.columns} * g.rows;
        // Contouring needs at least one cell, hence two columns and two rows. The product above is
        // formed in 64 bits, so huge dimensions cannot wrap to a small number of nodes.
        const bool shape = g.columns >= 2 && g.rows >= 2 && nodes <= (std::uint64_t{1} << 19);
        // Restates the conditions under which the call has to accept its arguments, so a limit
        // changed in the library must be changed here as well. A radius of 0 is allowed, while a
        // step of 0 is not.
        bool valid = std::isfinite(t) && shape && std::isfinite(g.origin_x) && std::isfinite(g.origin_y) &&
                           std::isfinite(g.spacing_x) && std::isfinite(g.spacing_y) && g.spacing_x > 0.0 &&
                           g.spacing_y > 0.0 && std::isfinite(step) && step > 0.0 && count >= 1 && count <= 1024 &&
                           std::uint64_t{g.columns - 1} * (g.rows - 1) * 2 * count <= (std::uint64_t{1} << 21) &&
                           std::isfinite(radius) && radius >= 0.0;
        double box[4] = {};
        // Without this test a grid of 0 columns would compute its far corner from 0 - 1, which
        // wraps to 0xffffffff.
        if (shape) {
            box[0] = g.origin_x;
            box[1] = g.origin_y;
            // The far corner is one spacing less than the number of columns away: 3 columns from
            // -1 at spacing 1 end at 1.
            box[2] = g.origin_x + static_cast<double>(g.columns - 1) * g.spacing_x;
            box[3] = g.origin_y + static_cast<double>(g.rows - 1) * g.spacing_y;
        }
        // Finite origins and spacings can still add up to an infinite corner, as DBL_MAX plus one
        // spacing of DBL_MAX does, and that must be refused.
        valid = valid && std::isfinite(box[2]) && std::isfinite(box[3]);  // the far corner
        // The tolerance in afterLines is computed from the box's width and height, so the box is
        // handed over only if both are finite.
        afterLines(l, s, valid, std::isfinite(box[2] - box[0]) && std::isfinite(box[3] - box[1]) ? box : nullptr);
    }

    void chargeLines(RetardedSlot& r, LinesSlot& l) {
        currentOp = "charge field lines";
        // Accepted combinations stay a few hundred steps; the refused ones lie just past each limit.
        static constexpr std::array<std::uint32_t, 8> seeds = {0u, 1u, 2u, 3u, 8u, 1025u, 0xffffffffu, 5u};
        static constexpr std::array<std::uint32_t, 8> steps = {0u, 1u, 2u, 16u, 64u, 100001u, 0xffffffffu, 7u};
        const double t = in.real(), x0 = in.real(), z0 = in.real(), x1 = in.real(), z1 = in.real();
        const std::uint32_t seedCount = seeds[in.byte() % seeds.size()];
        const double seedRadius = in.real(), tolerance = in.real();
        const std::uint32_t maxSteps = steps[in.byte() % steps.size()];
        const velora_status s = velora_retarded_charge_field_field_lines(r.handle, t, x0, z0, x1, z1, seedCount, seedRadius,
                                                                   tolerance, maxSteps, l.handle);
        // The widths are tested beside the corners because a view from -DBL_MAX to DBL_MAX has
        // finite ends but an infinite width. The last condition limits the total work: 1024 seeds
        // may take no more than 64 steps each.
        const bool valid = std::isfinite(t) && std::isfinite(x0) && std::isfinite(x1) && std::isfinite(z0) &&
                           std::isfinite(z1) && x0 < x1 && z0 < z1 && std::isfinite(x1 - x0) &&
                           std::isfinite(z1 - z0) && seedCount >= 1 && seedCount <= 1024 &&
                           std::isfinite(seedRadius) && seedRadius > 0.0 && std::isfinite(tolerance) &&
                           tolerance >= 1e-12 && maxSteps >= 1 && maxSteps <= 100000 &&
                           std::uint64_t{seedCount} * maxSteps <= (std::uint64_t{1} << 16);
        // A seed may lie outside the view, so only finiteness is checked of the points.
        afterLines(l, s, valid, nullptr);
    }

    void linesRead(LinesSlot& l) {
        currentOp = "field lines read";
        // No refill has happened since the hash was stored, so whatever ran in between must have
        // left this container alone.
        CHECK_MSG(readLines(l.handle).hash == l.hash, "field lines changed while only read");
    }

    // Calls one entry point of the grids, complete fields or field lines with one NULL pointer that
    // must not be NULL; each must fail with the invalid-argument status and write nothing.
    void gridNullArgument(int slot) {
        currentOp = "grid null argument";
        // Entries 0 to 36 have a case each; 37 falls to the default, which also makes a refused
        // call.
        const int entry = in.byte() % 38;
        // Fetching the objects creates missing ones with defaults, so each handle passed below is
        // valid and the NULL is the only reason for refusal.
        const velora_em_field* f = emField(slot).handle;
        const velora_charge_field* c = charge(slot).handle;
        const velora_complete_dipole_field* d = complete(slot).handle;
        const velora_retarded_charge_field* r = retarded(slot).handle;
        LinesSlot& l = linesAt(slot);
        // Nine points at three components make 27 values, exactly what the two buffers hold, so
        // the size gives no reason to refuse.
        const velora_plane_grid g{-1.0, -1.0, 1.0, 1.0, 3, 3};
        const velora_vec3 places[2] = {{1.0, 2.0, 3.0}, {0.0, 0.0, 0.0}};
        GuardedBuffer<double> doubles(27);
        GuardedBuffer<float> floats(27);
        size_t written = kUnwritten;
        double scalar = kUntouched;
        velora_vec3 v{kUntouched, kUntouched, kUntouched};
        velora_vec3 w = v;
        const velora_vec2* points = nullptr;
        const size_t* starts = nullptr;
        size_t length = kUnwritten;

        velora_status s;
        switch (entry) {
            case 0: s = velora_em_field_create(1, 1, 1, nullptr); break;
            case 1: s = velora_dipole_values_per_point(VELORA_DIPOLE_INTENSITY, 0, nullptr); break;
            case 2: s = velora_charge_values_per_point(VELORA_CHARGE_MAGNETIC_FIELD, 0, nullptr); break;
            case 3:
                s = velora_em_field_grid(nullptr, 0, 0, 0, VELORA_PLANE_XZ, 0, &g, 0, 3, doubles.data(), 27,
                                         &written);
                break;
            case 4:
                s = velora_em_field_grid(f, 0, 0, 0, VELORA_PLANE_XZ, 0, nullptr, 0, 0, doubles.data(), 27, &written);
                break;
            // A NULL destination is acceptable for a capacity of 0 only; here 27 entries are
            // claimed.
            case 5: s = velora_em_field_grid(f, 0, 0, 0, VELORA_PLANE_XY, 1, &g, 0, 3, nullptr, 27, &written); break;
            case 6:
                s = velora_em_field_grid_f32(f, 6, 0, 0, VELORA_PLANE_XZ, 0, &g, 0, 3, floats.data(), 27, nullptr);
                break;
            case 7: s = velora_em_field_positions(nullptr, 0, 0, 0, places, 2, doubles.data(), 27, &written); break;
            case 8: s = velora_em_field_positions(f, 0, 0, 0, nullptr, 2, doubles.data(), 27, &written); break;
            case 9: s = velora_em_field_positions_f32(f, 0, 0, 0, places, 2, floats.data(), 27, nullptr); break;
            case 10:
                s = velora_charge_field_grid(nullptr, 0, 0, 0, VELORA_PLANE_XZ, 0, &g, 0, 3, doubles.data(), 27,
                                             &written);
                break;
            case 11:
                s = velora_charge_field_grid_f32(c, 0, 0, 0, VELORA_PLANE_XZ, 0, nullptr, 0, 0, floats.data(), 27,
                                                 &written);
                break;
            case 12: s = velora_charge_field_positions(c, 3, 0, 0, nullptr, 1, doubles.data(), 27, &written); break;
            case 13: s = velora_charge_field_positions_f32(c, 3, 0, 0, places, 1, nullptr, 3, &written); break;
            case 14: s = velora_complete_dipole_field_create(1, 1, 1, nullptr); break;
            case 15: s = velora_complete_dipole_field_electric_field(nullptr, 0, 1, 1, 1, &v); break;
            case 16: s = velora_complete_dipole_field_magnetic_field(d, 0, 1, 1, 1, nullptr); break;
            // The middle target is missing but its neighbours are valid. The final check requires
            // them untouched, so the call has to test all pointers before it stores a term.
            case 17: s = velora_complete_dipole_field_electric_field_terms(d, 0, 1, 1, 1, &v, nullptr, &w); break;
            case 18: s = velora_complete_dipole_field_magnetic_field_terms(nullptr, 0, 1, 1, 1, &v, &w, &w); break;
            case 19: s = velora_complete_dipole_field_stream_function(d, 0, 1, 1, nullptr); break;
            case 20:
                s = velora_complete_dipole_field_grid(d, 0, 0, 0, VELORA_PLANE_XZ, 0, &g, 0, 3, doubles.data(), 27,
                                                      nullptr);
                break;
            case 21:
                s = velora_complete_dipole_field_grid_f32(d, 1, 0, 0, VELORA_PLANE_XY, 1, nullptr, 0, 3, floats.data(),
                                                          27, &written);
                break;
            case 22: s = velora_retarded_charge_field_create(1, 0.5, 1, 1, nullptr); break;
            case 23: s = velora_retarded_charge_field_z_coordinate(nullptr, 0, &scalar); break;
            case 24: s = velora_retarded_charge_field_retarded_time(r, 0, 1, 1, 1, nullptr); break;
            case 25: s = velora_retarded_charge_field_electric_field(nullptr, 0, 1, 1, 1, &v); break;
            case 26: s = velora_retarded_charge_field_magnetic_field(r, 0, 1, 1, 1, nullptr); break;
            case 27:
                s = velora_retarded_charge_field_grid_f32(nullptr, 0, 0, 0, VELORA_PLANE_XZ, 0, &g, 0, 3, floats.data(),
                                                          27, &written);
                break;
            case 28:
                s = velora_retarded_charge_field_grid(r, 1, 0, 0, VELORA_PLANE_XZ, 0, &g, 0, 3, nullptr, 27, &written);
                break;
            case 29: s = velora_complete_dipole_field_field_lines(d, 0, &g, 0.1, 4, 0.5, nullptr); break;
            case 30: s = velora_complete_dipole_field_field_lines(nullptr, 0, &g, 0.1, 4, 0.5, l.handle); break;
            case 31: s = velora_complete_dipole_field_field_lines(d, 0, nullptr, 0.1, 4, 0.5, l.handle); break;
            case 32: s = velora_retarded_charge_field_field_lines(nullptr, 0, -1, -1, 1, 1, 2, 0.1, 1e-3, 8, l.handle); break;
            case 33: s = velora_retarded_charge_field_field_lines(r, 0, -1, -1, 1, 1, 2, 0.1, 1e-3, 8, nullptr); break;
            case 34: s = velora_field_lines_create(nullptr); break;
            case 35: s = velora_field_lines_points(l.handle, nullptr, &length); break;
            case 36: s = velora_field_lines_starts(nullptr, &starts, &length); break;
            default:
                // Releasing NULL does nothing.
                velora_em_field_destroy(nullptr);
                velora_complete_dipole_field_destroy(nullptr);
                velora_retarded_charge_field_destroy(nullptr);
                velora_field_lines_destroy(nullptr);
                // Gives s a value in this branch too, so the common checks below apply to a
                // missing length as well as to the other entries.
                s = velora_field_lines_points(l.handle, &points, nullptr);
                break;
        }
        CHECK_MSG(s == VELORA_ERROR_INVALID_ARGUMENT, "grid entry %d with a NULL pointer returned %d", entry, s);
        expectMessage();
        // A grid call that was given points_written reports no points on every failure.
        const bool reportsPoints = (entry >= 3 && entry <= 5) || (entry >= 7 && entry <= 8) ||
                                   (entry >= 10 && entry <= 13) || entry == 21 || entry == 27 || entry == 28;
        // Entries 6, 9 and 20 leave out the count itself, and calls that are not batches have
        // none, so in those cases the local variable keeps its preset value. The buffers are
        // scanned from entry 0, as no refused call may write to them.
        CHECK(doubles.untouchedFrom(0) && floats.untouchedFrom(0) && written == (reportsPoints ? 0 : kUnwritten));
        CHECK(same(scalar, kUntouched) && same(v.x, kUntouched) && same(v.z, kUntouched) && same(w.y, kUntouched));
        CHECK(points == nullptr && starts == nullptr && length == kUnwritten);
        // Several entries pass these lines as the target of a refill that must be refused, so
        // their contents have to be what they were.
        CHECK(readLines(l.handle).hash == l.hash);
    }

    // ---- Lifetimes -----------------------------------------------------------------------------

    Facade& facade(int slot) {
        // Fills an empty slot at first use, so an operation always has an object to work on,
        // whatever the order of the input. A slot emptied by a destroy operation comes back in its
        // initial state.
        if (facades[slot].handle == nullptr) createFacade(facades[slot]);
        return facades[slot];
    }
    Charge& charge(int slot) {
        if (charges[slot].handle == nullptr) createCharge(charges[slot], 1.0, 1.0, 1.0);
        return charges[slot];
    }
    Projected& projection(int slot) {
        if (projected[slot].handle == nullptr) {
            const double v[6] = {1.0, 1.0, 1.0, 0.0, 0.0, 0.5235987755982988};
            createProjected(projected[slot], v);
        }
        return projected[slot];
    }

    void createFacade(Facade& f) {
        velora_api* h = nullptr;
        expectStatus(velora_api_create(&h), VELORA_OK, "api create");
        CHECK(h != nullptr);
        // Counted once the call is known to have succeeded with a handle, so live follows what the
        // library itself should be counting.
        ++live;
        // Starts the model afresh, so that neither a wave nor a surface of an earlier facade in
        // this slot is expected of the new one. The caller must have released the old handle
        // already.
        f = Facade{};
        f.handle = h;
        // Gives the first operation on this facade something to compare with.
        f.snap = snapshotOf(h);
        // A new facade has empty lists and zero radii.
        for (int i = 0; i < kLists; ++i) CHECK_MSG(f.snap.lists[i].length == 0, "new facade: %s", kListNames[i]);
        for (int i = 0; i < kRadii; ++i) CHECK(same(f.snap.radii[i], 0.0));
    }

    // Does nothing for an empty slot and empties the slot after the release, so neither a repeated
    // destroy operation nor the final sweep can release a handle twice. The other destroy
    // functions work in the same way.
    void destroyFacade(Facade& f) {
        if (f.handle == nullptr) return;
        velora_api_destroy(f.handle);
        --live;
        f = Facade{};
    }

    // Needs only the list itself; the facade that made it may have been released long before.
    void destroyList(PointList& l) {
        if (l.handle == nullptr) return;
        velora_point_list_destroy(l.handle);
        --live;
        l = PointList{};
    }

    void createCharge(Charge& c, double q, double a, double w) {
        velora_charge_field* h = nullptr;
        expectStatus(velora_charge_field_create(q, a, w, &h), VELORA_OK, "charge create");
        CHECK(h != nullptr);
        ++live;
        // Creation accepts any value here, even NaN, so the amplitude is stored as given and the
        // later bound is written to tolerate it.
        c = Charge{h, a};
    }

    void destroyCharge(Charge& c) {
        if (c.handle == nullptr) return;
        velora_charge_field_destroy(c.handle);
        --live;
        c = Charge{};
    }

    void createProjected(Projected& p, const double (&v)[6]) {
        velora_projected_fields* h = nullptr;
        expectStatus(velora_projected_fields_create(v[0], v[1], v[2], v[3], v[4], v[5], &h), VELORA_OK,
                     "projected create");
        CHECK(h != nullptr);
        ++live;
        // Parameters 3 and 4 are the centre, which projectedQuery expects back.
        p = Projected{h, v[3], v[4]};
    }

    void destroyProjected(Projected& p) {
        if (p.handle == nullptr) return;
        velora_projected_fields_destroy(p.handle);
        --live;
        p = Projected{};
    }

    EmFieldSlot& emField(int slot) {
        if (emFields[slot].handle == nullptr) createEmField(emFields[slot], {1.0, 1.0, 1.0});
        return emFields[slot];
    }
    CompleteSlot& complete(int slot) {
        if (completes[slot].handle == nullptr) createComplete(completes[slot], {1.0, 1.0, 1.0});
        return completes[slot];
    }
    RetardedSlot& retarded(int slot) {
        if (retardeds[slot].handle == nullptr) {
            // The default values satisfy the speed condition, since 0.5 times 1.0 is below 1.0, so
            // a refusal here would be an error. CHECK evaluates its condition in all builds, so
            // the creation does take place.
            CHECK(createRetarded(retardeds[slot], 1.0, 0.5, 1.0, 1.0));
        }
        return retardeds[slot];
    }
    LinesSlot& linesAt(int slot) {
        if (fieldLines[slot].handle == nullptr) createLines(fieldLines[slot]);
        return fieldLines[slot];
    }

    void createEmField(EmFieldSlot& f, const Wave& wave) {
        velora_em_field* h = nullptr;
        expectStatus(velora_em_field_create(wave.w, wave.c, wave.p0, &h), VELORA_OK, "em field create");
        CHECK(h != nullptr);
        ++live;
        // The wave is stored beside the handle because the comparisons need a facade with the same
        // three parameters.
        f = EmFieldSlot{h, wave};
    }
    void destroyEmField(EmFieldSlot& f) {
        if (f.handle == nullptr) return;
        velora_em_field_destroy(f.handle);
        --live;
        f = EmFieldSlot{};
    }

    void createComplete(CompleteSlot& d, const Wave& wave) {
        velora_complete_dipole_field* h = nullptr;
        expectStatus(velora_complete_dipole_field_create(wave.w, wave.c, wave.p0, &h), VELORA_OK, "complete dipole create");
        CHECK(h != nullptr);
        ++live;
        d = CompleteSlot{h, wave};
    }
    void destroyComplete(CompleteSlot& d) {
        if (d.handle == nullptr) return;
        velora_complete_dipole_field_destroy(d.handle);
        --live;
        d = CompleteSlot{};
    }

    // The exact charge field is refused unless every parameter is finite, c > 0 and |A·ω| < c;
    // false for a refused one, which leaves the out-parameter alone.
    bool createRetarded(RetardedSlot& r, double q, double a, double w, double c) {
        // Its address marks the out-parameter, so a refused call that sets it to NULL is noticed
        // as well as one that stores a handle.
        static int sentinel;
        auto* const untouched = reinterpret_cast<velora_retarded_charge_field*>(&sentinel);
        velora_retarded_charge_field* h = untouched;
        const velora_status s = velora_retarded_charge_field_create(q, a, w, c, &h);
        // A product too large for a double becomes infinite and is then not below a finite c, so
        // such parameters count as invalid without a test of their own.
        const bool valid = std::isfinite(q) && std::isfinite(a) && std::isfinite(w) && std::isfinite(c) && c > 0.0 &&
                           std::fabs(a * w) < c;
        expectStatus(s, valid ? VELORA_OK : VELORA_ERROR_INVALID_ARGUMENT, "retarded charge create");
        if (!valid) {
            // Returns without counting or touching the slot, which the caller has emptied before.
            CHECK(h == untouched);
            return false;
        }
        CHECK(h != nullptr && h != untouched);
        ++live;
        r = RetardedSlot{h, a};
        return true;
    }
    void destroyRetarded(RetardedSlot& r) {
        if (r.handle == nullptr) return;
        velora_retarded_charge_field_destroy(r.handle);
        --live;
        r = RetardedSlot{};
    }

    void createLines(LinesSlot& l) {
        velora_field_lines* h = nullptr;
        expectStatus(velora_field_lines_create(&h), VELORA_OK, "field lines create");
        CHECK(h != nullptr);
        ++live;
        l = LinesSlot{h, 0};
        // A new container has no points but already holds the single offset 0, in line with the
        // rule of one offset more than lines.
        const LinesView v = readLines(h);
        CHECK_MSG(v.pointCount == 0 && v.startCount == 1, "new field lines: %zu points, %zu starts", v.pointCount,
                  v.startCount);
        // Replaces the provisional 0, so that even the first refill, if refused, has a true state
        // to be compared with.
        l.hash = v.hash;
    }
    void destroyLines(LinesSlot& l) {
        if (l.handle == nullptr) return;
        velora_field_lines_destroy(l.handle);
        --live;
        l = LinesSlot{};
    }

    Input in;
    // The library's count before the first operation, to which it must return after the final
    // release.
    const std::int64_t liveAtStart;
    // What the library's count should be now: the starting value plus the handles held in the
    // slots.
    std::int64_t live;
    // Two slots for most kinds let objects of the same kind exist side by side, so an operation on
    // one that disturbed the other could show up.
    std::array<Facade, 2> facades{};
    std::array<PointList, 3> lists{};
    std::array<Charge, 2> charges{};
    std::array<Projected, 2> projected{};
    std::array<EmFieldSlot, 2> emFields{};
    std::array<CompleteSlot, 2> completes{};
    std::array<RetardedSlot, 2> retardeds{};
    std::array<LinesSlot, 2> fieldLines{};
};

}  // namespace

// Runs one input from start to finish on fresh objects. It resets the report variables first, so a
// failure while the sequence is being set up is not attributed to the last operation of the
// previous input.
void runCapiSequence(const std::uint8_t* data, std::size_t size, bool impossibleCounts) {
    currentOp = "start";
    currentOpIndex = 0;
    // Impossible counts need both the caller's consent, which in the fuzzer depends on the address
    // space limit, and a build whose allocator fits that limit. Otherwise Input folds large counts
    // down to small ones.
    Sequence(data, size, impossibleCounts && impossibleCountsSupported()).run();
}

}  // namespace VeloraFuzz
