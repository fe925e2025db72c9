#pragma once
// Replies shaped like the register's (compact JSON, Polish texts, nulls, account lists) and a bare
// pretty print of a Boost.JSON value in the trace's layout: what the benchmarks measure against.

#include <QByteArray>
#include <QString>

#include <boost/json/value.hpp>

#include <string>

namespace zv::bench {

// The register's answer to one NIP of a large taxpayer: one subject with 236 accounts.
QByteArray RealNipReply();
// The answer to a list of 30 NIPs, each a large taxpayer.
QByteArray ListReply();
// A search reply with as many small subjects (one to three accounts) as fit in about size bytes.
QByteArray SearchReply(qsizetype size);
// The same with subjects of 1 to 236 accounts.
QByteArray SearchReplyOfLargeSubjects(qsizetype size);

// Two blanks per level, CR LF between lines, upper-case \u escapes, as the trace shows a reply.
void AppendPretty(const boost::json::value& value, int depth, std::string& out);

// "12.3 KB" / "4.5 MB".
QString SizeText(qsizetype bytes);

}  // namespace zv::bench
