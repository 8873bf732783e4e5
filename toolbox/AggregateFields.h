/*
 * Walks one or more structs in step and hands the fields of the same place to a callable.
 * ForEachFieldOf asks FieldsOf for a tuple of references into each struct, then expands an index
 * sequence into one call per place. FieldsOf picks its unpacking branch from FieldCount, which
 * probes at compile time how many initialisers the struct accepts. Counting, branch choice and
 * layout checks all happen during compilation, so at run time only the references and the calls
 * remain. The tuples own nothing, so a struct must outlive any tuple made from it.
 */
#pragma once

// The fields of a plain struct (an aggregate without bases) in declaration order, without
// naming them: for tables kept as a struct of named fields that a routine walks whole, such as
// a unit's texts. Structured bindings reach the fields; the field count is the most
// initialisers the struct takes.

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace AggregateFields {

// Converts to any field type; only named in unevaluated requirements.
struct TAnyField {
    // The compiler deduces T from the field being initialised, so one probe object fits fields of
    // different types. A nested struct is converted to as a whole and so takes one initialiser.
    // There is no body, so using the conversion in evaluated code would fail at link time.
    template <class T>
    operator T() const; // NOLINT(google-explicit-constructor)
};

// Tells whether T accepts as many initialisers as the sequence has indices. Only the length of the
// sequence matters: FieldCount passes std::make_index_sequence<N + 1> to ask about N + 1
// initialisers.
template <class T, std::size_t... I>
constexpr bool InitialisableWith(std::index_sequence<I...> /*unused*/) {
    // The requires expression turns an initialisation that does not compile into false instead of
    // an error, which lets FieldCount probe one step too far. The comma expression drops each
    // index and leaves one TAnyField in its place, so indices 0, 1, 2 test T{any, any, any}; for a
    // struct of two fields that gives false.
    return requires {
        T{(void(I), TAnyField{})...};
    };
}

// The number of fields of an aggregate: the most initialisers it takes, one per field.
template <class T, std::size_t N = 0>
constexpr std::size_t FieldCount() {
    // Counts upwards from N = 0 and stops at the first refused number. For a struct of two fields,
    // one and two initialisers are accepted and three are refused, so the result is 2. Since the
    // smaller counts must pass on the way, the fields left without an initialiser have to be
    // initialisable from empty braces. The constexpr form of the if is needed, as a plain one
    // would instantiate the recursion without end.
    if constexpr (InitialisableWith<T>(std::make_index_sequence<N + 1>{}))
        return FieldCount<T, N + 1>();
    else
        return N;
}

// Must equal the field count of the last branch in FieldsOf. Raising it means adding a branch for
// each new count as well, because the static_assert there lets through whatever this number
// allows.
inline constexpr std::size_t MaxFields = 64;

// The fields of an aggregate of up to MaxFields fields as a tuple of references (const for a
// const aggregate).
// clang-format off
template <class T>
auto FieldsOf(T& t) {
    using TAggregate = std::remove_const_t<T>;
    // T is deduced as const for a const argument; const is stripped here for counting only, while
    // the references are still taken from t and keep it. The count has to be constexpr to steer
    // the if constexpr chain below.
    constexpr std::size_t n = FieldCount<TAggregate>();
    // Without this check a struct of 65 fields would match no branch, FieldsOf would return void,
    // and the error would show up in the caller's use of the tuple instead of here.
    static_assert(n <= MaxFields, "an aggregate of more fields than FieldsOf unpacks");
// A structured binding needs its names written out, exactly one per field, hence a branch for each
// count. TOLVANE_FIELDS(a0, a1) becomes { auto& [a0, a1] = t; return std::tie(a0, a1); }. The
// auto& binds to the caller's struct without copying, so the tied references reach the original
// fields. The macro brings its own braces, and its uses carry no semicolon because one would cut
// off the following else.
#define TOLVANE_FIELDS(...) { auto& [__VA_ARGS__] = t; return std::tie(__VA_ARGS__); }
    // A structured binding cannot have an empty name list, so a struct without fields gets the
    // empty tuple directly, and ForEachFieldOf then makes no calls. In the whole chain only the
    // branch matching n is instantiated; this lets each branch return a different tuple type and
    // keeps the bindings with other name counts from being compiled against T.
    if constexpr (n == 0) return std::tie();
    else if constexpr (n == 1) TOLVANE_FIELDS(a0)
    else if constexpr (n == 2) TOLVANE_FIELDS(a0, a1)
    else if constexpr (n == 3) TOLVANE_FIELDS(a0, a1, a2)
    else if constexpr (n == 4) TOLVANE_FIELDS(a0, a1, a2, a3)
    else if constexpr (n == 5) TOLVANE_FIELDS(a0, a1, a2, a3, a4)
    else if constexpr (n == 6) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5)
    else if constexpr (n == 7) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6)
    else if constexpr (n == 8) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7)
    else if constexpr (n == 9) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8)
    else if constexpr (n == 10) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9)
    else if constexpr (n == 11) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10)
    else if constexpr (n == 12) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11)
    else if constexpr (n == 13) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12)
    else if constexpr (n == 14) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13)
    else if constexpr (n == 15) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14)
    else if constexpr (n == 16) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15)
    else if constexpr (n == 17) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16)
    else if constexpr (n == 18) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17)
    else if constexpr (n == 19) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18)
    else if constexpr (n == 20) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19)
    else if constexpr (n == 21) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20)
    else if constexpr (n == 22) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21)
    else if constexpr (n == 23) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22)
    else if constexpr (n == 24) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23)
    else if constexpr (n == 25) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24)
    else if constexpr (n == 26) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25)
    else if constexpr (n == 27) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26)
    else if constexpr (n == 28) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27)
    else if constexpr (n == 29) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28)
    else if constexpr (n == 30) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29)
    else if constexpr (n == 31) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30)
    else if constexpr (n == 32) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31)
    else if constexpr (n == 33) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32)
    else if constexpr (n == 34) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33)
    else if constexpr (n == 35) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34)
    else if constexpr (n == 36) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35)
    else if constexpr (n == 37) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36)
    else if constexpr (n == 38) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37)
    else if constexpr (n == 39) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38)
    else if constexpr (n == 40) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39)
    else if constexpr (n == 41) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40)
    else if constexpr (n == 42) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41)
    else if constexpr (n == 43) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42)
    else if constexpr (n == 44) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43)
    else if constexpr (n == 45) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44)
    else if constexpr (n == 46) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45)
    else if constexpr (n == 47) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46)
    else if constexpr (n == 48) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47)
    else if constexpr (n == 49) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48)
    else if constexpr (n == 50) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49)
    else if constexpr (n == 51) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50)
    else if constexpr (n == 52) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51)
    else if constexpr (n == 53) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52)
    else if constexpr (n == 54) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53)
    else if constexpr (n == 55) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54)
    else if constexpr (n == 56) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54, a55)
    else if constexpr (n == 57) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54, a55, a56)
    else if constexpr (n == 58) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54, a55, a56, a57)
    else if constexpr (n == 59) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54, a55, a56, a57, a58)
    else if constexpr (n == 60) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54, a55, a56, a57, a58, a59)
    else if constexpr (n == 61) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54, a55, a56, a57, a58, a59, a60)
    else if constexpr (n == 62) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54, a55, a56, a57, a58, a59, a60, a61)
    else if constexpr (n == 63) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54, a55, a56, a57, a58, a59, a60, a61, a62)
    else if constexpr (n == 64) TOLVANE_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54, a55, a56, a57, a58, a59, a60, a61, a62, a63)
#undef TOLVANE_FIELDS
}
// clang-format on

template <std::size_t I, class F, class FirstFields, class... RestFields>
void CallWithFieldsAt(F& f, const FirstFields& first, const RestFields&... rest) {
    // The tuples are const but hold references, so std::get still yields a modifiable field when
    // the struct itself is not const, and f may write through it. With I = 1 and two structs, f
    // receives the second field of the first and the second field of the other, in argument order.
    f(std::get<I>(first), std::get<I>(rest)...);
}

// Expands to one CallWithFieldsAt per index. The fold over the comma operator runs them strictly
// left to right, so f sees the fields in declaration order, and whatever f returns is dropped. The
// same f object serves each call, so state it gathers carries over from field to field. As the
// argument types can change from place to place, f usually has to be generic, such as a lambda
// with auto parameters.
template <class F, std::size_t... I, class FirstFields, class... RestFields>
void CallWithEachField(F& f, std::index_sequence<I...> /*unused*/, const FirstFields& first,
                       const RestFields&... rest) {
    (CallWithFieldsAt<I>(f, first, rest...), ...);
}

// Calls f with the fields of the same place in each aggregate, place by place. The aggregates
// are of one layout (instances of one struct template, for instance).
template <class F, class First, class... Rest>
void ForEachFieldOf(F&& f, First& first, Rest&... rest) {
    // Kept in a named variable because its type supplies the field count below and its value goes
    // into the calls.
    const auto firstFields = FieldsOf(first);
    // Uses only the type of firstFields, so it is a constant even though the references inside are
    // known only at run time.
    constexpr std::size_t n = std::tuple_size_v<decltype(firstFields)>;
    // Compares the number of fields, not their types: two structs of three fields each pass, and f
    // must then accept the type pairs it meets. With a single aggregate the pack is empty, the
    // fold is true, and f is called with one field at a time.
    static_assert(((std::tuple_size_v<decltype(FieldsOf(rest))> == n) && ...),
                  "aggregates of different layouts");
    // For two structs of three fields the sequence is 0, 1, 2 and f is called three times with two
    // arguments each. The tuples made from rest are temporaries that live until this whole
    // statement ends, which is after the last call. Naming f here passes it as an lvalue, so a
    // temporary lambda given by the caller is neither copied nor moved.
    CallWithEachField(f, std::make_index_sequence<n>{}, firstFields, FieldsOf(rest)...);
}

} // namespace AggregateFields
