// Fixed texts and numbers of the identity map, its sequences and its report.
#pragma once

#include "locale/StringIds.h"
#include "metadata/MarkupRecord.h"

#include <cstdint>

namespace tessel::idmap {

// The number of the first instance id generated for an empty index.
inline constexpr std::int32_t kFirstInstanceNumber = 2147483646;

// Record version whose markups may have an empty name in the report.
inline constexpr const auto& kNamedRecordVersion = record::kCurrentVersion;

// Type names of the report: the string id in the locale resource library of a markup's display type.
struct MarkupTypeNameRow {
    const wchar_t* displayType;
    unsigned stringId;
};
inline constexpr MarkupTypeNameRow kMarkupTypeNames[] = {
    {L"Stamp", strings::kStampTypeName},
    {L"Custom Symbol", strings::kCustomSymbolTypeName},
    {L"User Coordinate System", strings::kUserCoordinateSystemTypeName},
    {L"Rectangle Callout", strings::kRectangleCalloutTypeName},
    {L"Circle Callout", strings::kCircleCalloutTypeName},
    {L"Triangle Callout", strings::kTriangleCalloutTypeName},
    {L"Rectangle Callout Cloud", strings::kRectangleCalloutCloudTypeName},
    {L"Circle Callout Cloud", strings::kCircleCalloutCloudTypeName},
    {L"Triangle Callout Cloud", strings::kTriangleCalloutCloudTypeName},
    {L"Rectangle Callout Polycloud", strings::kRectangleCalloutPolycloudTypeName},
    {L"Circle Callout Polycloud", strings::kCircleCalloutPolycloudTypeName},
    {L"Triangle Callout Polycloud", strings::kTriangleCalloutPolycloudTypeName},
    {L"Length Measurement", strings::kLengthMeasurementTypeName},
    {L"PolyLine Measurement", strings::kPolyLineMeasurementTypeName},
    {L"Area Measurement", strings::kAreaMeasurementTypeName},
    {L"Angle Measurement", strings::kAngleMeasurementTypeName},
    {L"Radius Measurement", strings::kRadiusMeasurementTypeName},
    {L"Point Location", strings::kPointLocationTypeName},
    {L"Relative Distance Measurement", strings::kRelativeDistanceMeasurementTypeName},
    {L"Freehand", strings::kFreehandTypeName},
    {L"Line", strings::kLineTypeName},
    {L"Polyline", strings::kPolylineTypeName},
    {L"Rectangle", strings::kRectangleTypeName},
    {L"Ellipse", strings::kEllipseTypeName},
    {L"Text", strings::kTextTypeName},
    {L"FreehandHighlighter", strings::kFreehandHighlighterTypeName},
    {L"RectangleHighlighter", strings::kRectangleHighlighterTypeName},
    {L"Rectangle Cloud", strings::kRectangleCloudTypeName},
    {L"Polygon Cloud", strings::kPolygonCloudTypeName},
};
// The type name of a display type that matches no row.
inline constexpr unsigned kDefaultTypeNameId = strings::kDefaultTypeName;

// Report lines: fields joined by commas, some quoted with inner quotes doubled; the line ends in
// the quote that closes the history field and a line feed. Line breaks inside a line become
// backslashes.
inline constexpr wchar_t kFieldSeparator = L',';
inline constexpr wchar_t kQuote = L'"';
inline constexpr wchar_t kLineEnd[] = L"\"\n";
inline constexpr wchar_t kLineBreakMark = L'\\';

} // namespace tessel::idmap
