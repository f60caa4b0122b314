#pragma once
// The rich text readers' HTML: the only tags are the ones the writer makes.
#include <QString>
#include <string>
#include <vector>

namespace vireow::fuzz {

// Empty when every tag is <br> or a properly nested <b>, <i>, <u>; otherwise what is wrong.
inline std::string tagProblem(const QString& body)
{
    std::vector<QChar> open;
    for (qsizetype i = body.indexOf('<'); i >= 0; i = body.indexOf('<', i + 1)) {
        const QString rest = body.mid(i, 4);
        if (rest.startsWith("<br>")) continue;
        if (rest.size() >= 3 && rest[2] == '>' && QString("biu").contains(rest[1])) {
            open.push_back(rest[1]);
        } else if (rest.size() == 4 && rest[1] == '/' && rest[3] == '>' && !open.empty() && open.back() == rest[2]) {
            open.pop_back();
        } else {
            return "unexpected " + body.mid(i, 8).toStdString();
        }
    }
    return open.empty() ? std::string() : "unclosed tags";
}

}  // namespace vireow::fuzz
