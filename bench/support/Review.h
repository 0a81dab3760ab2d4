// A review in the sample host: the factory of Tessel.dll makes every markup's metadata over an
// instance of the sample document, as the viewer does, and the map ties them to drawing objects.
#pragma once

#include "HostRig.h"

#include "contracts/host/MessageDispatcher.h"
#include "contracts/host/TypedInstance.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace tessel::bench {

struct Markup {
    Microsoft::WRL::ComPtr<IMetaData2> metaData;
    Microsoft::WRL::ComPtr<IIdMapItem> drawObject;
    std::wstring instanceId;
    // Unique in the review, so that a report line tells whose it is.
    std::wstring name;
};

// On the host rig: the check that the host got back everything it lent runs when the review goes;
// what it finds is printed, and counted for the program's answer.
class Review {
public:
    Review();
    ~Review();
    Review(const Review&) = delete;
    Review& operator=(const Review&) = delete;

    bool ready() const { return ready_; }
    // The reviews whose check found something left behind, in the process.
    static int leftBehind();

    // One markup: created at a whole minute of the review, its label one of 500, modified within
    // a week. Empty when the factory fails.
    Markup make();
    // count markups; empty when one cannot be made.
    std::vector<Markup> markups(std::size_t count);

    // Deletes the markup and undoes the deletion as the host does: the instance anew in the
    // document, a metadata object over it and the record written back, which then stands for the
    // markup. The spent deletion record's delta lands in spent. S_OK when every step succeeded.
    HRESULT deleteAndUndo(Markup& markup, VARIANT& spent);
    // An undo with a delta that was used already, onto the markup; it must be refused.
    HRESULT undoAgain(Markup& markup, const VARIANT& spent);

    // The factory of the review.
    IMetaDataFactory4* factory() const { return rig_.factory.Get(); }

    // The dispatcher that the factory posts to.
    MessageDispatcher& dispatcher() { return *dispatcher_; }

private:
    test::HostRig rig_;
    bool ready_ = false;
    MessageDispatcher* dispatcher_ = nullptr;
    std::mt19937 random_{1};
    long made_ = 0;
};

// The instance behind a metadata object of Tessel.dll, or null.
TypedInstance* instanceOf(IMetaData2* metaData);

// A new map of the markups under ids 1, 2, ...; each metadata object is mapped as it is, or, with
// foreign, through a ForeignMetaData. Null when a mapping fails.
Microsoft::WRL::ComPtr<IIdMap3> mapOf(const std::vector<Markup>& markups, bool foreign);

// A drawing object that keeps its id.
Microsoft::WRL::ComPtr<IIdMapItem> newDrawObject();

} // namespace tessel::bench
