#include "pictureiconengine.h"

#include <QIconEnginePlugin>

// Qt asks the icon engine plugins for one that reads ".svg" names; this one
// reads the PNGs behind them (pictureiconengine.h).
class PictureIconEnginePlugin : public QIconEnginePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QIconEngineFactoryInterface" FILE "pictures.json")

public:
    QIconEngine* create(const QString& fileName) override {
        auto* engine = new PictureIconEngine;
        if (!fileName.isEmpty()) {
            engine->addFile(fileName, {}, QIcon::Normal, QIcon::Off);
        }
        return engine;
    }
};

#include "pictureiconengineplugin.moc"
