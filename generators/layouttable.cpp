// Writes the header the layout's factor reads instead of setting the forms
// up and running the calculator while the program starts: every control of
// the forms that shows a text, and every figure ExtremeResults gives each
// output box.
//
//   layouttable HEADER FORM.ui [FORM.ui ...]
#include "calculator/calculation.h"
#include "generators/extremeresults.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Control {
    std::string kind;
    std::string name;
    int width = 0;
    int height = 0;
    std::string text;
    bool readOnly = false;
};

// The kind the factor measures a class as; empty for controls that show no
// text of their own, and for the window itself.
std::string KindOf(const QString& className) {
    static const std::map<QString, std::string> kinds = {
        {QStringLiteral("QGroupBox"), "Frame"},
        {QStringLiteral("QLabel"), "Label"},
        {QStringLiteral("tallyvane::LinkLabel"), "Label"},
        {QStringLiteral("QRadioButton"), "Option"},
        {QStringLiteral("QPushButton"), "Button"},
        {QStringLiteral("QComboBox"), "List"},
        {QStringLiteral("QLineEdit"), "Box"},
    };
    const auto found = kinds.find(className);
    return found == kinds.end() ? std::string() : found->second;
}

// Reads a <property> element's value, the reader on its start.
void ReadProperty(QXmlStreamReader& xml, Control& control) {
    const QString name = xml.attributes().value(QStringLiteral("name")).toString();
    while (xml.readNextStartElement()) {
        const auto element = xml.name();
        if (name == QStringLiteral("geometry") && element == QStringLiteral("rect")) {
            while (xml.readNextStartElement()) {
                const auto part = xml.name().toString();
                const int value = xml.readElementText().toInt();
                if (part == QStringLiteral("width")) {
                    control.width = value;
                } else if (part == QStringLiteral("height")) {
                    control.height = value;
                }
            }
        } else if ((name == QStringLiteral("text") || name == QStringLiteral("title")) &&
                   element == QStringLiteral("string")) {
            control.text = xml.readElementText().toStdString();
        } else if (name == QStringLiteral("readOnly") && element == QStringLiteral("bool")) {
            control.readOnly = xml.readElementText() == QStringLiteral("true");
        } else {
            xml.skipCurrentElement();
        }
    }
}

// Reads a <widget> element and the widgets inside it, the reader on its
// start; the window's own element is not a control.
void ReadWidget(QXmlStreamReader& xml, bool isWindow, std::vector<Control>& controls) {
    Control control;
    control.kind = KindOf(xml.attributes().value(QStringLiteral("class")).toString());
    control.name = xml.attributes().value(QStringLiteral("name")).toString().toStdString();
    const std::size_t index = controls.size();
    if (!isWindow && !control.kind.empty()) {
        controls.push_back(control);
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == QStringLiteral("property")) {
            if (!isWindow && !control.kind.empty()) {
                ReadProperty(xml, controls[index]);
            } else {
                xml.skipCurrentElement();
            }
        } else if (xml.name() == QStringLiteral("widget")) {
            ReadWidget(xml, false, controls);
        } else {
            xml.skipCurrentElement();
        }
    }
}

bool ReadForm(const QString& path, std::vector<Control>& controls) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QStringLiteral("ui")) {
        return false;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == QStringLiteral("widget")) {
            ReadWidget(xml, true, controls);
        } else {
            xml.skipCurrentElement();
        }
    }
    return !xml.hasError();
}

// A C++ string literal of the UTF-8 text.
std::string Literal(const std::string& text) {
    std::string literal = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            literal += escape;
        } else {
            literal += c;
        }
    }
    return literal + "\"";
}

// "SkillDuration(1)" is the control SkillDuration_1 of the form.
std::string BoxName(std::string_view control) {
    std::string name;
    for (const char c : control) {
        if (c == '(') {
            name += '_';
        } else if (c != ')') {
            name += c;
        }
    }
    return name;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: layouttable HEADER FORM.ui [FORM.ui ...]\n");
        return 2;
    }
    std::string text = "// Written by layouttable from the forms and ExtremeResults.\n"
                       "#pragma once\n\n"
                       "#include \"gui/extremefigure.h\"\n"
                       "#include \"gui/formcontrol.h\"\n\n"
                       "namespace tallyvane {\n\n"
                       "inline constexpr FormControl kFormControls[] = {\n";
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        std::vector<Control> controls;
        if (!ReadForm(path, controls)) {
            std::fprintf(stderr, "layouttable: cannot read the form %s\n", argv[i]);
            return 1;
        }
        const std::string form = QFileInfo(path).completeBaseName().toStdString();
        for (const auto& control : controls) {
            text += "    {" + Literal(form) + ", ControlKind::" + control.kind + ", " +
                    Literal(control.name) + ", " + std::to_string(control.width) + ", " +
                    std::to_string(control.height) + ", " + Literal(control.text) + ", " +
                    (control.readOnly ? "true" : "false") + "},\n";
        }
    }
    text += "};\n\ninline constexpr ExtremeFigure kExtremeFigures[] = {\n";
    std::set<std::pair<std::size_t, std::string>> written;
    for (const auto& result : tallyvane::ExtremeResults()) {
        for (const auto& output : tallyvane::kOutputs) {
            const auto& figure = result.texts[output.output];
            const auto index = static_cast<std::size_t>(output.output);
            if (figure && written.emplace(index, *figure).second) {
                text += "    {" + std::to_string(index) + ", " + Literal(BoxName(output.control)) +
                        ", " + Literal(*figure) + "},\n";
            }
        }
    }
    text += "};\n\n} // namespace tallyvane\n";

    const char* header = argv[1];
    std::FILE* file = std::fopen(header, "w");
    if (!file || std::fputs(text.c_str(), file) < 0 || std::fclose(file) != 0) {
        std::fprintf(stderr, "layouttable: cannot write %s\n", header);
        return 1;
    }
    return 0;
}
