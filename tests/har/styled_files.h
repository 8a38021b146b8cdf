// Files of either write style for the tests of the files a run writes: "ha" a header-array
// file opened as the run opens its header files, the style header first; "4b" a sequential
// file, the records the run puts in front of the part under test first. Header-array error
// handling is off.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "har/har_test_files.h"
#include "har/sequential_fixture.h"
#include "har/write_style.h"

namespace styled_files {

using sequential_fixture::unit;

class test : public sequential_fixture::test {
protected:
    void SetUp() override {
        sequential_fixture::test::SetUp();
        std::string off(70, ' ');
        kvseha("off", off);
    }
    // `name` in `style` as the run begins it (the style header, or the records `front`), then
    // what `write` writes; closed.
    void write_styled(std::string_view style, const std::string& name, const std::vector<std::string>& front,
                      const std::function<void()>& write) {
        errmes = fixed::blanks(70);
        if (style == "ha") {
            units::close(unit, units::close_mode::keep);
            har_test::open_har(unit, name, true);
            std::string s(style);
            kvflwt("wr", unit, s, errmes);
        } else {
            create(name);
            for (const std::string& body : front) record(body);
        }
        write();
        har_test::close_har(unit);
    }
    // `name` open for reading: a header-array file through its index, a "4b" one on
    // sequential or byte (stream) access.
    void open_styled(std::string_view style, const std::string& name, bool stream = false) {
        if (style == "ha") {
            har_test::open_har(unit, name, false);
        } else {
            reopen(stream, name);
        }
    }
};

}  // namespace styled_files
