#pragma once
// Creates or edits an additional lesson: the room booking's plan object with
// a subject, a lesson type, a course number, hours to credit, a public flag
// and the absence it stands in for. Everything else works as in the room
// booking dialog; the lesson needs a subject but no room, and occupied rooms
// are offered unless "Nur freie" is checked.
#include "views/fRaumbuchungDialog.h"

class QDoubleSpinBox;
class QSpinBox;
class TZETFehlzeit;

class TZusatzunterrichtDialog : public TRaumbuchungDialog
{
    MARLET_FORM_CLASS(TZusatzunterrichtDialog, TRaumbuchungDialog)
public:
    explicit TZusatzunterrichtDialog(QWidget* AOwner = nullptr);

    void SetupLesson(TZETAenderung* ATermin, TZETStammobjekt* APlanobjekt, TZETFehlzeit* AFehlzeit, bool ASetPublic,
                     double AStart, double AFinish);

    QComboBox* FachBox() const { return FFach; }
    QComboBox* UnterrichtsartBox() const { return FUnterrichtsart; }
    QSpinBox* KursNrEdit() const { return FKursNr; }
    QDoubleSpinBox* AnrechnenEdit() const { return FAnrechnen; }
    QCheckBox* NotPublicBox() const { return FNotPublic; }
    QLabel* FehlzeitLabel() const { return FFehlzeitLabel; }
    QCheckBox* NurFachraeume() const { return FNurFachraeume; }
    QCheckBox* NurFreieRaeume() const { return FNurFreieRaeume; }
    // Caption from the shown subject and whether the lesson is new.
    void UpdateCaption();

protected:
    void NeueTeilnehmer(TZETPlan* APlan) override;
    void WerteAnzeigen() override;
    bool RaumAnbieten(const TZETRaum* ARaum, const TZETTeam* ATeam, int32_t AGroesse, double AVon,
                      double ABis) const override;
    bool Bestaetigbar() const override;
    QString Warnung(bool AVergangen) const override;
    void Uebernehmen() override;

private:
    void UpdatePanelColors();

    TZETFehlzeit* FFehlzeit = nullptr;
    bool FSetPublic = false;
    QComboBox* FFach = nullptr;
    QComboBox* FUnterrichtsart = nullptr;
    QSpinBox* FKursNr = nullptr;
    QDoubleSpinBox* FAnrechnen = nullptr;
    QCheckBox* FNotPublic = nullptr;
    QLabel* FFehlzeitLabel = nullptr;
    QCheckBox* FNurFachraeume = nullptr;
    QCheckBox* FNurFreieRaeume = nullptr;
};

// Runs the dialog; on OK true and the lesson in ATermin.
bool ExecuteZusatzunterrichtDialog(TZETAenderung*& ATermin, TZETStammobjekt* APlanobjekt, TZETFehlzeit* AFehlzeit,
                                   bool ASetPublic, double AStart, double AFinish);
