#pragma once

// The check every unit's text table passes: each text has its three languages, and they hold
// the same "%s" and "%d" placeholders in the same order, so that FormatText fills the same
// values into each. A Spanish text not translated yet is the English one behind "~", which
// passes as it is.
//
// A unit's table is a struct whose fields are texts (TLanguageText), lists of texts, or structs
// of them (a screen text beside its log line, a control beside its caption). The fields are
// reached through structured bindings, so a text added to a table is checked without being
// named here.

#include "toolbox/AggregateFields.h"
#include "toolbox/MySystem.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <gtest/gtest.h>
#include <iterator>
#include <ranges>
#include <tuple>
#include <type_traits>
#include <utility>

namespace TextTables {

// The placeholders of a text in order, "%%" (a literal "%") left out.
inline QStringList Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%(%|[0-9]*[sd])"));
    QStringList found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) {
        if (match.captured() != QStringLiteral("%%"))
            found << match.captured();
    }
    return found;
}

inline void ExpectThreeLanguages(const TLanguageText& text, const std::string& where) {
    const QString& english = text[English];
    const bool empty = english.isEmpty();
    for (const TLanguage language : {German, Spanish}) {
        const QString& other = LanguageTextOf(text, language);
        EXPECT_EQ(other.isEmpty(), empty)
            << where << ": \"" << english.toStdString() << "\" has no text in language "
            << int(language) << " (or only there)";
        EXPECT_EQ(Placeholders(other), Placeholders(english))
            << where << ": \"" << english.toStdString() << "\" and \"" << other.toStdString()
            << "\" differ in their placeholders";
    }
}

template <class T>
void ExpectTextsIn(const T& value, const std::string& where);

template <class Tuple, std::size_t... I>
void ExpectTextsInFields(const Tuple& fields, const std::string& where,
                         std::index_sequence<I...> /*unused*/) {
    (ExpectTextsIn(std::get<I>(fields), where + "." + std::to_string(I)), ...);
}

// Texts are checked; lists and structs are walked; anything else (a control's name, a log line
// that is the same in every language) has nothing to check.
template <class T>
void ExpectTextsIn(const T& value, const std::string& where) {
    if constexpr (std::is_same_v<T, TLanguageText>) {
        ExpectThreeLanguages(value, where);
    } else if constexpr (std::ranges::range<T> && !std::is_convertible_v<T, QString>) {
        std::size_t index = 0;
        for (const auto& element : value)
            ExpectTextsIn(element, where + "[" + std::to_string(index++) + "]");
    } else if constexpr (std::is_aggregate_v<T>) {
        const auto fields = AggregateFields::FieldsOf(value);
        ExpectTextsInFields(fields, where,
                            std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
    }
}

} // namespace TextTables

// Checks every text of a unit's table (a struct of texts, or a list of them). Failures name the
// text by its field numbers from the table down ("table.3[1]": the second text of the fourth
// field) and by its English wording.
template <class T>
void ExpectEveryTextInThreeLanguages(const T& table) {
    TextTables::ExpectTextsIn(table, "table");
}
