#pragma once

#include <string>
#include <vector>

namespace engine {

// The string tables: assets/strings/<language>.json, one flat JSON object of key -> text per
// language, UTF-8, edited by translators. A text may hold {0}, {1}... where Format puts its
// arguments. A key missing from the current table reads as the English text and is logged once;
// a key in no table reads as the key itself. Tables load on first use and after SetLanguage.
class Strings {
public:
    static constexpr const char* kFallbackLanguage = "en";

    // "ru" -> ru.json. A language without a table is logged once and reads English.
    static void SetLanguage(const std::string& code);
    static const std::string& Language();
    // Grows with every language change, so widgets know when to look their keys up again.
    static int Revision();

    static std::string Text(const std::string& key);
    static std::string Format(const std::string& key, const std::vector<std::string>& args);
    // A number with `places` decimals and the current language's decimal mark ("1.2", "1,2"),
    // from the table's "number.decimalMark".
    static std::string Decimal(double value, int places);
    // True when the key is in the current language's table (no fallback).
    static bool Has(const std::string& key);
    // The languages with a table, sorted ("en", "ru").
    static std::vector<std::string> Languages();
    // Drops the loaded tables and the missing-key memory (after the asset root moved).
    static void Reload();
};

}  // namespace engine
