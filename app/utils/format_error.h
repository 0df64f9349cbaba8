#pragma once

#include <QString>

#include <stdexcept>

// Data that does not have the form the program expects: a missing required
// member, a member of the wrong kind, a body that is not an object.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString &what) : std::runtime_error(what.toStdString()) {}
};
