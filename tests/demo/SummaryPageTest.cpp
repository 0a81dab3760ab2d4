// The summary page as a person sees it: the fixture demo_summary_render plays
// summary-session.tessel in the demo and renders the page it writes in
// headless Chromium (render-summary.sh). This program reads the screenshot
// (decoded by the platform's imaging component) and the page's document after
// parsing: the charts are drawn, one bar per status and per author, the
// counts are there, and no text of the document became an element.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace demotest {
namespace {

using Microsoft::WRL::ComPtr;

// Where the fixture renders, beside the test's working folder.
constexpr wchar_t kScreenshot[] = L"summary-render\\summary.png";
constexpr char kDocument[] = "summary-render/summary-dom.html";
constexpr char kPage[] = "summary-render/summary.html";

struct Colour {
    int red;
    int green;
    int blue;
};

// The bars' fills of the page's three charts.
constexpr Colour kStatusBars{0x2f, 0x6d, 0xb5};
constexpr Colour kAuthorBars{0xc2, 0x57, 0x1a};
constexpr Colour kDayBars{0x2e, 0x8b, 0x57};
// Rendering may round a colour by a step or two.
constexpr int kTolerance = 6;

struct Picture {
    UINT width = 0;
    UINT height = 0;
    // Blue, green, red, alpha, row by row.
    std::vector<BYTE> pixels;

    bool is(UINT x, UINT y, Colour colour) const
    {
        const BYTE* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return std::abs(pixel[2] - colour.red) <= kTolerance && std::abs(pixel[1] - colour.green) <= kTolerance &&
               std::abs(pixel[0] - colour.blue) <= kTolerance;
    }
};

class Apartment {
public:
    Apartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~Apartment()
    {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

private:
    HRESULT result_;
};

std::optional<Picture> readPicture(const wchar_t* path)
{
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    Picture picture;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
        FAILED(factory->CreateDecoderFromFilename(path, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&picture.width, &picture.height))) {
        return std::nullopt;
    }
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    if (FAILED(converter->CopyPixels(nullptr, picture.width * 4, static_cast<UINT>(picture.pixels.size()),
                                     picture.pixels.data()))) {
        return std::nullopt;
    }
    return picture;
}

struct Area {
    UINT left = ~0u;
    UINT top = ~0u;
    UINT right = 0;
    UINT bottom = 0;
    std::size_t pixels = 0;
};

// Where the colour is drawn.
Area areaOf(const Picture& picture, Colour colour)
{
    Area area;
    for (UINT y = 0; y < picture.height; ++y) {
        for (UINT x = 0; x < picture.width; ++x) {
            if (picture.is(x, y, colour)) {
                area.left = std::min(area.left, x);
                area.top = std::min(area.top, y);
                area.right = std::max(area.right, x);
                area.bottom = std::max(area.bottom, y);
                ++area.pixels;
            }
        }
    }
    return area;
}

// Separate stretches of the colour down one column: the bars of a chart whose bars lie one under another.
std::size_t barsDown(const Picture& picture, UINT x, Colour colour)
{
    std::size_t bars = 0;
    bool inBar = false;
    for (UINT y = 0; y < picture.height; ++y) {
        const bool here = picture.is(x, y, colour);
        bars += here && !inBar ? 1 : 0;
        inBar = here;
    }
    return bars;
}

std::size_t barsAcross(const Picture& picture, UINT y, Colour colour)
{
    std::size_t bars = 0;
    bool inBar = false;
    for (UINT x = 0; x < picture.width; ++x) {
        const bool here = picture.is(x, y, colour);
        bars += here && !inBar ? 1 : 0;
        inBar = here;
    }
    return bars;
}

std::string readText(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The part of the document from the element with that id to the end of its svg.
std::string chart(const std::string& document, const std::string& id)
{
    const std::size_t start = document.find("id=\"" + id + "\"");
    if (start == std::string::npos) {
        return {};
    }
    return document.substr(start, document.find("</svg>", start) - start);
}

// The isolates (FSI, PDI) around each text of the document in a chart.
constexpr char kIsolateOpen[] = "\xE2\x81\xA8";
constexpr char kIsolateClose[] = "\xE2\x81\xA9";

// The count that the chart shows beside the bar of that name, which stands
// isolated as a whole; -1 when it shows none.
int shownCount(const std::string& chart, const std::string& name)
{
    const std::size_t label = chart.find(kIsolateOpen + name + kIsolateClose + "</text>");
    if (label == std::string::npos) {
        return -1;
    }
    const std::size_t count = chart.find("class=\"count\"", label);
    const std::size_t end = chart.find("</g>", label);
    if (count == std::string::npos || count > end) {
        return -1;
    }
    const std::size_t open = chart.find('>', count) + 1;
    return std::atoi(chart.substr(open, chart.find('<', open) - open).c_str());
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(DemoSummaryPage, TheScreenshotShowsTheChartsWithABarPerStatusAndPerAuthor)
{
    const Apartment apartment;
    const std::optional<Picture> picture = readPicture(kScreenshot);
    ASSERT_TRUE(picture) << "the screenshot cannot be read";

    const Area status = areaOf(*picture, kStatusBars);
    const Area author = areaOf(*picture, kAuthorBars);
    const Area days = areaOf(*picture, kDayBars);
    ASSERT_GT(status.pixels, 0u) << "the status chart is blank";
    ASSERT_GT(author.pixels, 0u) << "the author chart is blank";
    ASSERT_GT(days.pixels, 0u) << "the day chart is blank";
    // Each chart stands below the one before it.
    EXPECT_LT(status.bottom, author.top);
    EXPECT_LT(author.bottom, days.top);
    // "For Review", Question, Done, the override; alice, bob, carol, the hostile author, the long one; one day.
    EXPECT_EQ(barsDown(*picture, status.left + 1, kStatusBars), 4u);
    EXPECT_EQ(barsDown(*picture, author.left + 1, kAuthorBars), 5u);
    EXPECT_EQ(barsAcross(*picture, days.bottom - 1, kDayBars), 1u);
}

TEST(DemoSummaryPage, ThePageShowsTheCountsAndNoTextOfTheDocumentBecameAnElement)
{
    const std::string document = readText(kDocument);
    ASSERT_FALSE(document.empty()) << "the page's document is missing";

    EXPECT_NE(document.find("<span id=\"markup-count\">8</span>"), std::string::npos) << document;
    const std::string statuses = chart(document, "status-chart");
    EXPECT_EQ(shownCount(statuses, "For Review"), 2) << statuses;
    EXPECT_EQ(shownCount(statuses, "Question"), 1) << statuses;
    EXPECT_EQ(shownCount(statuses, "Done"), 4) << statuses;
    EXPECT_EQ(shownCount(statuses, "\xE2\x80\xAEgnp.exe"), 1) << statuses;
    const std::string authors = chart(document, "author-chart");
    EXPECT_EQ(shownCount(authors, "alice"), 2) << authors;
    EXPECT_EQ(shownCount(authors, "bob"), 3) << authors;
    EXPECT_EQ(shownCount(authors, "carol"), 1) << authors;
    EXPECT_EQ(shownCount(authors, "&lt;script&gt;alert(2)&lt;/script&gt;"), 1) << authors;
    // Every markup has a modification stamp, so every one is on a day.
    EXPECT_EQ(shownCount(chart(document, "day-chart"), "no date"), -1);

    // The hostile texts are text: the parsed document holds no element they could have made.
    EXPECT_NE(document.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << document;
    EXPECT_EQ(lowered(document).find("<img"), std::string::npos) << document;
    EXPECT_EQ(lowered(document).find("<script"), std::string::npos) << document;
    // Read as UTF-8.
    EXPECT_NE(document.find("Fluchtweg f\xC3\xBCr B\xC3\xBChne 1,20 m"), std::string::npos) << document;
    // The reply stands right under the markup it answers.
    const std::size_t door = document.find("Door swing clashes with duct");
    const std::size_t reply = document.find("<tr class=\"reply\">", door);
    ASSERT_NE(reply, std::string::npos) << document;
    EXPECT_EQ(document.find("<tr", door), reply);
    EXPECT_NE(document.find("Re: door swing", reply), std::string::npos);
}

struct ProbedLabel {
    std::string chart;
    int left;
    int right;
    // "yes" or "no" for a label cut with an ellipsis: whether it stands right of the rest; "none" for a whole one.
    std::string ellipsisRightmost;
};

struct Probe {
    int viewport = -1;
    int scrollWidth = -1;
    int widest = -1;
    std::string widestElement;
    std::vector<ProbedLabel> labels;
};

// What the probe page measured in the laid-out page (render-summary.sh).
Probe readProbe()
{
    const std::string document = readText("summary-render/probe-dom.html");
    const std::size_t start = document.find("<pre id=\"result\">");
    const std::size_t end = document.find("</pre>", start);
    Probe probe;
    if (start == std::string::npos || end == std::string::npos) {
        return probe;
    }
    std::istringstream lines(document.substr(start + 17, end - start - 17));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string what;
        fields >> what;
        if (what == "viewport") {
            fields >> probe.viewport;
        } else if (what == "scrollWidth") {
            fields >> probe.scrollWidth;
        } else if (what == "widest") {
            fields >> probe.widest >> probe.widestElement;
        } else if (what == "label") {
            ProbedLabel label;
            fields >> label.chart >> label.left >> label.right >> label.ellipsisRightmost;
            probe.labels.push_back(label);
        }
    }
    return probe;
}

// The page holds any text: a label of 20,000 letters wraps in the table, so no
// element reaches past the viewport; a chart label too long for its room ends
// with an ellipsis inside the chart, and the ellipsis stands at its end even
// after an override, as the label is isolated from it.
TEST(DemoSummaryPage, EveryTextStaysWithinThePageAndItsOrderAroundAnOverride)
{
    const Probe probe = readProbe();
    ASSERT_EQ(probe.viewport, 1200) << "the probe measured nothing";

    EXPECT_LE(probe.scrollWidth, probe.viewport);
    EXPECT_LE(probe.widest, probe.viewport) << "the widest element: " << probe.widestElement;
    // Four statuses, five authors, one day.
    ASSERT_EQ(probe.labels.size(), 10u);
    std::size_t cut = 0;
    for (const ProbedLabel& label : probe.labels) {
        if (label.chart == "day-chart") {
            continue;
        }
        EXPECT_GE(label.left, 0) << label.chart;
        // The bars begin 200 px from the chart's left edge.
        EXPECT_LE(label.right, 200) << label.chart;
        if (label.ellipsisRightmost != "none") {
            ++cut;
            EXPECT_EQ(label.ellipsisRightmost, "yes") << label.chart << ": the ellipsis is not at the label's end";
        }
    }
    EXPECT_EQ(cut, 1u) << "the long author's label, and no other, is cut";

    const std::string document = readText(kDocument);
    const std::string authors = chart(document, "author-chart");
    // The whole name on hover.
    EXPECT_NE(authors.find("<title>\xE2\x80\xAEMaximilian Alexander Friedrich von Hohenzollern-Sigmaringen</title>"),
              std::string::npos)
        << authors;
    EXPECT_NE(authors.find(std::string(kIsolateClose) + "\xE2\x80\xA6</text>"), std::string::npos)
        << "the ellipsis follows the isolate\n"
        << authors;
    // Every text of the document in the table is isolated.
    EXPECT_NE(document.find("<td><bdi>\xE2\x80\xAEgnp.exe</bdi></td>"), std::string::npos) << document;
}

TEST(DemoSummaryPage, ThePageIsSelfContained)
{
    const std::string page = lowered(readText(kPage));
    ASSERT_FALSE(page.empty()) << "the page is missing";

    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    // The SVG namespace names no resource; it is the one address the page may hold.
    std::string rest = page;
    const std::string svgNamespace = "xmlns=\"http://www.w3.org/2000/svg\"";
    for (std::size_t at; (at = rest.find(svgNamespace)) != std::string::npos;) {
        rest.erase(at, svgNamespace.size());
    }
    for (const char* outside : {"<script", "<link", "<iframe", "<object", "<embed", " src=\"", " href=\"", "url(",
                                "@import", "http://", "https://"}) {
        EXPECT_EQ(rest.find(outside), std::string::npos) << outside;
    }
}

} // namespace
} // namespace demotest
