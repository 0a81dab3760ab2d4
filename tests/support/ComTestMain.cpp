// Test programs that use COM run every test on one single-threaded apartment,
// as the host does.
#include "hostcom/ComApartment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const hostcom::ComApartment apartment;
    if (FAILED(apartment.result())) {
        return 2;
    }
    return RUN_ALL_TESTS();
}
