// The start pages the start page benchmarks open: ordinary pages of four kinds, from a short page to
// long ones, and pages with a link in a coloured band at their top.
#pragma once

#include <cstddef>
#include <string>

namespace start_pages {

inline std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Ordinary start pages: a short one, a longer one with bullets and link targets its style sheet adds
// (40 sections), a common reset over 1,400 paragraphs, and a table of 3,000 cells.
inline std::string OrdinaryPage(int which) {
    const std::string head = "<html><head><title>Kalevo Start</title><style>body { font-family: sans-serif; "
                             "color: #303030 } h1 { text-align: center } .news td { padding: 4px }";
    switch (which) {
    case 0:
        return head + "</style></head><body><h1>Welcome</h1><p>New presets this week: <b>Aurora</b>, " +
               "<i>Tide</i> and <a href=\"/presets.html\">more</a>.</p><ul><li><a "
               "href=\"news.html\">News</a>" +
               "</li><li><a href=\"/bye.html#CMD_QUIT\">Quit</a></li></ul><table "
               "class=news><tr><td>12/01</td>" +
               "<td>Player 1.2.3.4</td></tr></table></body></html>";
    case 1:
        return head + " li::before { content: \"\\2022  \" } a::after { content: \" (\" attr(href) \")\" }" +
               "</style></head><body><h1>Welcome</h1>" +
               Repeat("<h2>News</h2>\n  <p>New presets this week: <b>Aurora</b>, <i>Tide</i> and more.</p>\n"
                      "  <ul><li><a href=\"/news.html\">News</a></li><li>Help</li></ul>\n",
                      40) +
               "</body></html>";
    case 2:
        return head + " *, *::before, *::after { box-sizing: border-box }</style></head><body>" +
               Repeat("<p>word</p>", 1400) + "</body></html>";
    default:
        return head + "</style></head><body><table class=news>" +
               Repeat("<tr>" + Repeat("<td>12.5</td>", 30) + "</tr>", 100) + "</table></body></html>";
    }
}

// A page with a link to `to` in a band at the top of its body, coloured `colour` (a CSS colour), so
// that whoever clicks it can tell by the window's pixels which of two such pages shows.
inline std::string PageWithLinkBand(const std::string& page, const std::string& to,
                                    const std::string& colour) {
    const std::size_t open = page.find("<body");
    const std::size_t body = open == std::string::npos ? 0 : page.find('>', open) + 1;
    return page.substr(0, body) + "<a href=\"" + to +
           "\" style=\"display:block;height:40px;background:" + colour + "\">next</a>" + page.substr(body);
}

} // namespace start_pages
