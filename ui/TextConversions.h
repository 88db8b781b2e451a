#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace pak {

// Texts from the core are 8-bit characters; names from a package keep every byte.
inline QString fromBytes(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// File names pass between Qt and the core in the file system's encoding.
inline QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

inline std::string toPathText(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace pak
