// The floor of the map report: the same lines made the cheapest way, from records read and
// prepared beforehand (their texts, the display texts of their stamps, their type names and
// order keys), so that only the order and the writing of the lines into one buffer remain. Its
// text must be the report's, byte for byte. Beside it, the report's own stages timed one by one
// over the same markups, which tells where the report's time goes.
#pragma once

#include "idmap/ReportOrder.h"

#include "Tessel.h"

#include <string>
#include <vector>

namespace tessel::bench {

class ReportFloor {
public:
    // Reads and prepares the records of the module's metadata objects in the order the map visits
    // them, through their getters. Needs the module's resources (ModuleResources) for the type
    // names. Throws std::bad_alloc.
    explicit ReportFloor(const std::vector<IMetaData2*>& visits);

    // The report text: the records ordered and their lines written. Throws std::bad_alloc.
    std::wstring text() const;

private:
    struct Record {
        std::wstring label;
        std::wstring typeName;
        std::wstring name;
        std::wstring version;
        std::wstring author;
        std::wstring created;
        std::wstring status;
        std::wstring modified;
        std::wstring history;
    };
    std::vector<ReportOrderKey> keys_;
    std::vector<Record> records_;
};

// Milliseconds of each of the report's stages over the module's metadata objects in the order
// visited: reading the fields into one buffer, reading the stamps, ordering, making the
// stamps' display texts, and writing the lines.
struct ReportStages {
    double read = 0;
    double stamps = 0;
    double order = 0;
    double display = 0;
    double lines = 0;
};
ReportStages reportStages(const std::vector<IMetaData2*>& visits);

} // namespace tessel::bench
