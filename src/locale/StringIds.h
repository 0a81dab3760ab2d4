// Ids of the strings that the module looks up in the locale resource library: the status
// texts of the review history and the type names of the map report.
#pragma once

#include "contracts/host/ViewerStringIds.h"

#include <windows.h>

namespace tessel::strings {

// Display names of statuses: any status other than the three named ones (the initial "<None>"
// included), then "Question", "For Review" and "Done".
inline constexpr UINT kOtherStatusName = IDS_OTHER_STATUS_NAME;
inline constexpr UINT kQuestionStatusName = IDS_QUESTION_STATUS_NAME;
inline constexpr UINT kForReviewStatusName = IDS_FOR_REVIEW_STATUS_NAME;
inline constexpr UINT kDoneStatusName = IDS_DONE_STATUS_NAME;
// Opens the history line that announces the new status.
inline constexpr UINT kStatusLinePrefix = IDS_STATUS_LINE_PREFIX;

// Type names of markups, by display type.
inline constexpr UINT kStampTypeName = IDS_STAMP_TYPE_NAME;
inline constexpr UINT kCustomSymbolTypeName = IDS_CUSTOM_SYMBOL_TYPE_NAME;
inline constexpr UINT kUserCoordinateSystemTypeName = IDS_USER_COORDINATE_SYSTEM_TYPE_NAME;
inline constexpr UINT kRectangleCalloutTypeName = IDS_RECTANGLE_CALLOUT_TYPE_NAME;
inline constexpr UINT kCircleCalloutTypeName = IDS_CIRCLE_CALLOUT_TYPE_NAME;
inline constexpr UINT kTriangleCalloutTypeName = IDS_TRIANGLE_CALLOUT_TYPE_NAME;
inline constexpr UINT kRectangleCalloutCloudTypeName = IDS_RECTANGLE_CALLOUT_CLOUD_TYPE_NAME;
inline constexpr UINT kCircleCalloutCloudTypeName = IDS_CIRCLE_CALLOUT_CLOUD_TYPE_NAME;
inline constexpr UINT kTriangleCalloutCloudTypeName = IDS_TRIANGLE_CALLOUT_CLOUD_TYPE_NAME;
inline constexpr UINT kRectangleCalloutPolycloudTypeName = IDS_RECTANGLE_CALLOUT_POLYCLOUD_TYPE_NAME;
inline constexpr UINT kCircleCalloutPolycloudTypeName = IDS_CIRCLE_CALLOUT_POLYCLOUD_TYPE_NAME;
inline constexpr UINT kTriangleCalloutPolycloudTypeName = IDS_TRIANGLE_CALLOUT_POLYCLOUD_TYPE_NAME;
inline constexpr UINT kLengthMeasurementTypeName = IDS_LENGTH_MEASUREMENT_TYPE_NAME;
inline constexpr UINT kPolyLineMeasurementTypeName = IDS_POLY_LINE_MEASUREMENT_TYPE_NAME;
inline constexpr UINT kAreaMeasurementTypeName = IDS_AREA_MEASUREMENT_TYPE_NAME;
inline constexpr UINT kAngleMeasurementTypeName = IDS_ANGLE_MEASUREMENT_TYPE_NAME;
inline constexpr UINT kRadiusMeasurementTypeName = IDS_RADIUS_MEASUREMENT_TYPE_NAME;
inline constexpr UINT kPointLocationTypeName = IDS_POINT_LOCATION_TYPE_NAME;
inline constexpr UINT kRelativeDistanceMeasurementTypeName = IDS_RELATIVE_DISTANCE_MEASUREMENT_TYPE_NAME;
inline constexpr UINT kFreehandTypeName = IDS_FREEHAND_TYPE_NAME;
inline constexpr UINT kLineTypeName = IDS_LINE_TYPE_NAME;
inline constexpr UINT kPolylineTypeName = IDS_POLYLINE_TYPE_NAME;
inline constexpr UINT kRectangleTypeName = IDS_RECTANGLE_TYPE_NAME;
inline constexpr UINT kEllipseTypeName = IDS_ELLIPSE_TYPE_NAME;
inline constexpr UINT kTextTypeName = IDS_TEXT_TYPE_NAME;
// The type name of a markup whose display type has no name of its own.
inline constexpr UINT kDefaultTypeName = IDS_DEFAULT_TYPE_NAME;
inline constexpr UINT kFreehandHighlighterTypeName = IDS_FREEHAND_HIGHLIGHTER_TYPE_NAME;
inline constexpr UINT kRectangleHighlighterTypeName = IDS_RECTANGLE_HIGHLIGHTER_TYPE_NAME;
inline constexpr UINT kRectangleCloudTypeName = IDS_RECTANGLE_CLOUD_TYPE_NAME;
inline constexpr UINT kPolygonCloudTypeName = IDS_POLYGON_CLOUD_TYPE_NAME;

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
