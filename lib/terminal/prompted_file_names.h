// Opening a file whose name is typed at a prompt (or comes from the Stored-input file), or
// known without its suffix: the default suffix is appended unless the name ends with it,
// a default name may be offered, and a failed opening either ends the run or lets the
// user give another name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The general form. usnam receives the full name opened or tried last (its length in
// lusnam, blanks after it).
void opsfl(int32_t unit, bool knownm, std::string_view name, std::string_view status, std::string_view ftype,
           bool appsuf, std::string_view suffix, bool offdef, std::string_view defnm, int32_t dsrecl,
           int32_t& acrecl, std::string& usnam, int32_t& lusnam, bool ftfail, bool& openok, std::string& errmes);

// Asks for the full name.
void opfile(int32_t unit, std::string_view status, std::string_view ftype, std::string& fname, bool& openok,
            std::string& errmes);
// Asks for the name without suffix and appends `suffix`.
void opapps(int32_t unit, std::string_view status, std::string_view ftype, std::string_view suffix,
            std::string& fname, bool& openok, std::string& errmes);
// The known name namexs with `suffix` appended.
void opflps(int32_t unit, std::string_view status, std::string_view ftype, std::string_view namexs,
            std::string_view suffix, std::string& fname, bool& openok, std::string& errmes);

// After a failed opening: in recovery mode asks whether to try another name (tryag);
// otherwise ends the run with the caller's error text.
void kvdfnm(bool& tryag, std::string& errmes);
