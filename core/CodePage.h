#pragma once
// The single-byte code page of the card's texts: ANSI (Windows-1252).

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qzv {

QChar charOfAnsi(std::uint8_t byte);
// The byte of a character; '?' for a character the code page does not hold.
std::uint8_t ansiOfChar(QChar c);
// True when every character of the text has a byte of its own in the code page.
bool fitsCodePage(const QString& text);
// The characters of the text that have no byte of their own, each once, in
// the order they first come; one that shows nothing by itself (a combining
// mark, a control or format character, an odd space) as U+XXXX.
QStringList charactersOutsideCodePage(const QString& text);

} // namespace qzv
