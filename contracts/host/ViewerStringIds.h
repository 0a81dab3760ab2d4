// Ids of the strings that the viewer's locale resource libraries carry and the module reads:
// the status texts of the review history and the type names of the map report. Plain macros,
// so that the resource scripts of the libraries include the same ids as the module's code.
#pragma once

// Status names and the opening of the history line that announces a status.
#define IDS_OTHER_STATUS_NAME                       934
#define IDS_QUESTION_STATUS_NAME                    935
#define IDS_FOR_REVIEW_STATUS_NAME                  936
#define IDS_DONE_STATUS_NAME                        937
#define IDS_STATUS_LINE_PREFIX                      939

// Markup type names, by display type; IDS_DEFAULT_TYPE_NAME for a display type without a name.
#define IDS_STAMP_TYPE_NAME                         2355
#define IDS_CUSTOM_SYMBOL_TYPE_NAME                 2356
#define IDS_USER_COORDINATE_SYSTEM_TYPE_NAME        2357
#define IDS_RECTANGLE_CALLOUT_TYPE_NAME             2358
#define IDS_CIRCLE_CALLOUT_TYPE_NAME                2359
#define IDS_TRIANGLE_CALLOUT_TYPE_NAME              2360
#define IDS_RECTANGLE_CALLOUT_CLOUD_TYPE_NAME       2361
#define IDS_CIRCLE_CALLOUT_CLOUD_TYPE_NAME          2362
#define IDS_TRIANGLE_CALLOUT_CLOUD_TYPE_NAME        2363
#define IDS_RECTANGLE_CALLOUT_POLYCLOUD_TYPE_NAME   2364
#define IDS_CIRCLE_CALLOUT_POLYCLOUD_TYPE_NAME      2365
#define IDS_TRIANGLE_CALLOUT_POLYCLOUD_TYPE_NAME    2366
#define IDS_LENGTH_MEASUREMENT_TYPE_NAME            2367
#define IDS_POLY_LINE_MEASUREMENT_TYPE_NAME         2368
#define IDS_AREA_MEASUREMENT_TYPE_NAME              2369
#define IDS_ANGLE_MEASUREMENT_TYPE_NAME             2370
#define IDS_RADIUS_MEASUREMENT_TYPE_NAME            2371
#define IDS_POINT_LOCATION_TYPE_NAME                2372
#define IDS_RELATIVE_DISTANCE_MEASUREMENT_TYPE_NAME 2373
#define IDS_FREEHAND_TYPE_NAME                      2374
#define IDS_LINE_TYPE_NAME                          2375
#define IDS_POLYLINE_TYPE_NAME                      2376
#define IDS_RECTANGLE_TYPE_NAME                     2377
#define IDS_ELLIPSE_TYPE_NAME                       2378
#define IDS_TEXT_TYPE_NAME                          2379
#define IDS_DEFAULT_TYPE_NAME                       2380
#define IDS_FREEHAND_HIGHLIGHTER_TYPE_NAME          8389
#define IDS_RECTANGLE_HIGHLIGHTER_TYPE_NAME         8390
#define IDS_RECTANGLE_CLOUD_TYPE_NAME               8392
#define IDS_POLYGON_CLOUD_TYPE_NAME                 8393
