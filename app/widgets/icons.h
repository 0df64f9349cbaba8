/*
 * Puts the icon font's code points behind names for both languages. One macro turns each line of
 * the table into a read-only QML property, its getter and a compile-time C++ constant, so a name
 * and its number are written down once and the three cannot drift apart. The object holds no state
 * of its own: each getter returns a literal, and nothing ever notifies. The macro is undefined
 * again after the class, so it does not reach the files that include this one.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The outline icons the screens use, by name: Icons.pause is the code point
// of the pause glyph in the icon font (an Icon view draws it). The names are
// the glyph names of the font in camel case; screens may also pass a code
// point directly.
#define LUMO_ICON(name, codePoint)                                                                         \
    Q_PROPERTY(int name READ name CONSTANT)                                                                \
public:                                                                                                    \
    static constexpr int name##Code = codePoint;                                                           \
    int name() const { return codePoint; }

// QML makes one instance per engine. C++ code needs no instance, because the constants with the
// Code suffix are static.
class Icons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The parent has a default because the QML engine creates a singleton of this kind by its
    // default constructor.
    explicit Icons(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // For example, this line gives Icons.activity in QML and Icons::activityCode in C++, both
    // 61697. A name becomes a member function, so it must be a valid C++ identifier and occur once
    // in the class. The numbers must match the font in use: nothing here checks them, and a wrong
    // one simply draws another glyph or none. The order of the lines has no meaning.
    LUMO_ICON(activity, 61697)
    LUMO_ICON(alertCircle, 61707)
    LUMO_ICON(alignLeft, 61724)
    LUMO_ICON(arrowLeft, 61775)
    LUMO_ICON(atSign, 61808)
    LUMO_ICON(bed, 61847)
    LUMO_ICON(bell, 61852)
    LUMO_ICON(bellOff, 61855)
    LUMO_ICON(bookOpen, 61878)
    LUMO_ICON(building2, 61901)
    LUMO_ICON(calendar, 61906)
    LUMO_ICON(calendarClock, 61909)
    LUMO_ICON(check, 61934)
    LUMO_ICON(checkCircle2, 61937)
    LUMO_ICON(checkSquare, 61938)
    LUMO_ICON(chefHat, 61939)
    LUMO_ICON(chevronDown, 61941)
    LUMO_ICON(chevronLeft, 61945)
    LUMO_ICON(chevronRight, 61947)
    LUMO_ICON(clock, 61985)
    LUMO_ICON(coffee, 62019)
    LUMO_ICON(creditCard, 62052)
    LUMO_ICON(crown, 62057)
    LUMO_ICON(disc, 62073)
    LUMO_ICON(disc3, 62075)
    LUMO_ICON(backspace, 62062) // the font calls it "delete", a C++ keyword
    LUMO_ICON(download, 62087)
    LUMO_ICON(dumbbell, 62093)
    LUMO_ICON(externalLink, 62107)
    LUMO_ICON(fileText, 62163)
    LUMO_ICON(folderPlus, 62221)
    LUMO_ICON(heart, 62292)
    LUMO_ICON(helpCircle, 62297)
    LUMO_ICON(home, 62302)
    LUMO_ICON(image, 62309)
    LUMO_ICON(infinity, 62317)
    LUMO_ICON(info, 62318)
    LUMO_ICON(list, 62363)
    LUMO_ICON(listPlus, 62370)
    LUMO_ICON(logIn, 62383)
    LUMO_ICON(mail, 62388)
    LUMO_ICON(mapPin, 62400)
    LUMO_ICON(maximize2, 62404)
    LUMO_ICON(megaphone, 62406)
    LUMO_ICON(menu, 62410)
    LUMO_ICON(messageSquare, 62414)
    LUMO_ICON(minimize2, 62427)
    LUMO_ICON(minus, 62428)
    LUMO_ICON(moon, 62443)
    LUMO_ICON(music, 62467)
    LUMO_ICON(paperclip, 62513)
    LUMO_ICON(pause, 62520)
    LUMO_ICON(pencil, 62525)
    LUMO_ICON(phone, 62528)
    LUMO_ICON(pin, 62544)
    LUMO_ICON(play, 62551)
    LUMO_ICON(plus, 62558)
    LUMO_ICON(power, 62568)
    LUMO_ICON(repeat, 62597)
    LUMO_ICON(repeat1, 62598)
    LUMO_ICON(rotateCcw, 62609)
    LUMO_ICON(save, 62621)
    LUMO_ICON(search, 62637)
    LUMO_ICON(send, 62642)
    LUMO_ICON(settings, 62649)
    LUMO_ICON(shield, 62655)
    LUMO_ICON(shieldCheck, 62657)
    LUMO_ICON(shirt, 62662)
    LUMO_ICON(shuffle, 62669)
    LUMO_ICON(skipBack, 62678)
    LUMO_ICON(skipForward, 62679)
    LUMO_ICON(sparkles, 62696)
    LUMO_ICON(square, 62706)
    LUMO_ICON(stethoscope, 62725)
    LUMO_ICON(store, 62729)
    LUMO_ICON(sun, 62735)
    LUMO_ICON(sunrise, 62740)
    LUMO_ICON(sunset, 62741)
    LUMO_ICON(tag, 62753)
    LUMO_ICON(thumbsDown, 62775)
    LUMO_ICON(thumbsUp, 62776)
    LUMO_ICON(trash2, 62790)
    LUMO_ICON(user, 62820)
    LUMO_ICON(utensils, 62838)
    LUMO_ICON(wifi, 62870)
    LUMO_ICON(wifiOff, 62871)
    LUMO_ICON(wine, 62873)
    LUMO_ICON(x, 62878)
};

#undef LUMO_ICON
