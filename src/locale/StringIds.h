// Ids of the strings that the module looks up in the locale resource library: the status
// texts of the review history and the type names of the map report.
#pragma once

#include <windows.h>

namespace tessel::strings {

// Display names of statuses: any status other than the three named ones (the initial "<None>"
// included), then "Question", "For Review" and "Done".
inline constexpr UINT kOtherStatusName = 934;
inline constexpr UINT kQuestionStatusName = 935;
inline constexpr UINT kForReviewStatusName = 936;
inline constexpr UINT kDoneStatusName = 937;
// Opens the history line that announces the new status.
inline constexpr UINT kStatusLinePrefix = 939;

// Type names of markups, by display type.
inline constexpr UINT kStampTypeName = 2355;
inline constexpr UINT kCustomSymbolTypeName = 2356;
inline constexpr UINT kUserCoordinateSystemTypeName = 2357;
inline constexpr UINT kRectangleCalloutTypeName = 2358;
inline constexpr UINT kCircleCalloutTypeName = 2359;
inline constexpr UINT kTriangleCalloutTypeName = 2360;
inline constexpr UINT kRectangleCalloutCloudTypeName = 2361;
inline constexpr UINT kCircleCalloutCloudTypeName = 2362;
inline constexpr UINT kTriangleCalloutCloudTypeName = 2363;
inline constexpr UINT kRectangleCalloutPolycloudTypeName = 2364;
inline constexpr UINT kCircleCalloutPolycloudTypeName = 2365;
inline constexpr UINT kTriangleCalloutPolycloudTypeName = 2366;
inline constexpr UINT kLengthMeasurementTypeName = 2367;
inline constexpr UINT kPolyLineMeasurementTypeName = 2368;
inline constexpr UINT kAreaMeasurementTypeName = 2369;
inline constexpr UINT kAngleMeasurementTypeName = 2370;
inline constexpr UINT kRadiusMeasurementTypeName = 2371;
inline constexpr UINT kPointLocationTypeName = 2372;
inline constexpr UINT kRelativeDistanceMeasurementTypeName = 2373;
inline constexpr UINT kFreehandTypeName = 2374;
inline constexpr UINT kLineTypeName = 2375;
inline constexpr UINT kPolylineTypeName = 2376;
inline constexpr UINT kRectangleTypeName = 2377;
inline constexpr UINT kEllipseTypeName = 2378;
inline constexpr UINT kTextTypeName = 2379;
// The type name of a markup whose display type has no name of its own.
inline constexpr UINT kDefaultTypeName = 2380;
inline constexpr UINT kFreehandHighlighterTypeName = 8389;
inline constexpr UINT kRectangleHighlighterTypeName = 8390;
inline constexpr UINT kRectangleCloudTypeName = 8392;
inline constexpr UINT kPolygonCloudTypeName = 8393;

// Every string above: what each locale resource library has to carry.
inline constexpr UINT kLocaleStringIds[] = {
    kOtherStatusName,
    kQuestionStatusName,
    kForReviewStatusName,
    kDoneStatusName,
    kStatusLinePrefix,
    kStampTypeName,
    kCustomSymbolTypeName,
    kUserCoordinateSystemTypeName,
    kRectangleCalloutTypeName,
    kCircleCalloutTypeName,
    kTriangleCalloutTypeName,
    kRectangleCalloutCloudTypeName,
    kCircleCalloutCloudTypeName,
    kTriangleCalloutCloudTypeName,
    kRectangleCalloutPolycloudTypeName,
    kCircleCalloutPolycloudTypeName,
    kTriangleCalloutPolycloudTypeName,
    kLengthMeasurementTypeName,
    kPolyLineMeasurementTypeName,
    kAreaMeasurementTypeName,
    kAngleMeasurementTypeName,
    kRadiusMeasurementTypeName,
    kPointLocationTypeName,
    kRelativeDistanceMeasurementTypeName,
    kFreehandTypeName,
    kLineTypeName,
    kPolylineTypeName,
    kRectangleTypeName,
    kEllipseTypeName,
    kTextTypeName,
    kDefaultTypeName,
    kFreehandHighlighterTypeName,
    kRectangleHighlighterTypeName,
    kRectangleCloudTypeName,
    kPolygonCloudTypeName,
};

} // namespace tessel::strings
