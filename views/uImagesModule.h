#pragma once
// The program's shared pictures: the small image list of the views, the
// dialogs and the status bar, and the image list of the timetable grid's
// size buttons. Both are lists of equally sized images that the controls
// only point to; the module owns them from start-up to shutdown.
#include <QImage>

#include <cstdint>
#include <vector>

class QIcon;

// Pictures of the small image list whose number the program relies on.
namespace ImageSmall {
constexpr int32_t MehrEintraege = 0;  // a cell holds more entries than it shows
constexpr int32_t Block = 1;          // the appointment belongs to a block
constexpr int32_t Online = 2;         // connected to the plan server
constexpr int32_t Offline = 3;        // not connected
constexpr int32_t Attribut = 4;       // the appointment has its first attribute
constexpr int32_t Entfall = 5;        // the entry is cancelled
constexpr int32_t Wochen = 6;         // the appointment recurs in some weeks only
constexpr int32_t Einmalig = 7;       // the appointment does not recur
constexpr int32_t Integriert = 9;     // integrated class
constexpr int32_t Bemerkung = 14;     // the plan has a remark
constexpr int32_t Datei = 22;         // a plan file
constexpr int32_t Klasse = 59;
constexpr int32_t Lehrer = 60;
constexpr int32_t Raum = 66;
constexpr int32_t Ressource = 145;
constexpr int32_t Schueler = 146;
constexpr int32_t Gruppe = 148;
} // namespace ImageSmall

class TImagesModule
{
public:
    TImagesModule();
    ~TImagesModule();
    TImagesModule(const TImagesModule&) = delete;
    TImagesModule& operator=(const TImagesModule&) = delete;

    // 16 x 16 pictures; a number without a picture of its own is empty
    // (transparent).
    const std::vector<QImage>* ImageListSmall() const { return &FImageListSmall; }
    // The grid's size buttons, by button ordinal (2 to 7: horizontal zoom
    // minus and plus, vertical zoom minus and plus, smaller and larger font).
    const std::vector<QImage>* ImagePlanButtons() const { return &FImagePlanButtons; }

private:
    std::vector<QImage> FImageListSmall;
    std::vector<QImage> FImagePlanButtons;
};

// The one images module while it exists, else nil.
TImagesModule* ImagesModule();

// The small image list of the images module, nil without one.
const std::vector<QImage>* SmallImages();
// A picture of the small image list as an icon; a null icon without the
// module or for a number outside the list.
QIcon SmallImageIcon(int32_t AIndex);
