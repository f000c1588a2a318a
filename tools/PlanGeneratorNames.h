/*
 * Holds fixed pools of surnames, first names, titles and street names as constant arrays, with
 * separate name pools for a bilingual region. TGenerator::Nachname and Vorname choose the pool
 * from FShape.Bilingual and the wanted sex, then draw one entry through TPlanRandom::Pick, which
 * takes the array's length from its type. The texts are UTF-8, which is why those callers convert
 * them with QString::fromUtf8. Position and length are part of the result: adding, removing or
 * moving entries makes the same seed yield other names.
 */
#pragma once
// The words the generator builds its schools from: names of people, subjects
// by kind of school, rooms, reasons and the entries of the code tables.
#include <QString>

namespace platform::plannames {

// Pick reduces a raw number modulo the 100 entries, so one ending in 07 gives index 7, Becker.
// TGenerator::Ascii respells only ä, ö, ü and ß; other accented letters in a new entry would pass
// through it unchanged.
inline const char* const Nachnamen[] = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
    "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier",
    "Lehmann", "Schmid", "Schulze", "Maier", "Köhler", "Herrmann", "König", "Walter", "Mayer", "Huber",
    "Kaiser", "Fuchs", "Peters", "Lang", "Scholz", "Möller", "Weiß", "Jung", "Hahn", "Schubert",
    "Vogel", "Friedrich", "Keller", "Günther", "Frank", "Berger", "Winkler", "Roth", "Beck", "Lorenz",
    "Baumann", "Franke", "Albrecht", "Schuster", "Simon", "Ludwig", "Böhm", "Winter", "Kraus", "Martin",
    "Schumacher", "Krämer", "Vogt", "Stein", "Jäger", "Otto", "Sommer", "Groß", "Seidel", "Heinrich",
    "Brandt", "Haas", "Schreiber", "Graf", "Schulte", "Dietrich", "Ziegler", "Kuhn", "Kühn", "Pohl",
    "Engel", "Horn", "Busch", "Bergmann", "Thomas", "Voigt", "Sauer", "Arnold", "Wolff", "Pfeiffer"};

inline const char* const VornamenW[] = {
    "Anna", "Lena", "Lea", "Hannah", "Mia", "Emma", "Sophie", "Marie", "Laura", "Lara", "Julia", "Sarah",
    "Johanna", "Clara", "Leonie", "Amelie", "Paula", "Charlotte", "Emily", "Luisa", "Greta", "Ida",
    "Frieda", "Mathilda", "Katharina", "Sabine", "Andrea", "Petra", "Claudia", "Susanne", "Birgit",
    "Stefanie", "Kerstin", "Nicole", "Monika", "Ute", "Heike", "Anja", "Silke", "Martina", "Elif", "Zeynep"};

inline const char* const VornamenM[] = {
    "Leon", "Lukas", "Finn", "Jonas", "Paul", "Elias", "Felix", "Noah", "Ben", "Luis", "Maximilian", "Jakob",
    "Moritz", "Tim", "David", "Niklas", "Julian", "Emil", "Anton", "Theo", "Henry", "Karl", "Oskar",
    "Thomas", "Michael", "Andreas", "Stefan", "Frank", "Jörg", "Matthias", "Markus", "Christian", "Peter",
    "Ralf", "Uwe", "Jürgen", "Bernd", "Dirk", "Holger", "Sven", "Can", "Mehmet"};

// Families of the bilingual region: both languages are spoken at school.
inline const char* const NachnamenSuedtirol[] = {
    "Gruber", "Pichler", "Hofer", "Mair", "Thaler", "Obexer", "Kofler", "Innerhofer", "Plattner", "Rainer",
    "Gasser", "Egger", "Unterhofer", "Oberhofer", "Steiner", "Wieser", "Kaufmann", "Niederkofler",
    "Rossi", "Bianchi", "Ferrari", "Romano", "Colombo", "Ricci", "Marino", "Greco", "Bruno", "Gallo",
    "Conti", "De Luca", "Costa", "Giordano", "Mancini", "Rizzo", "Lombardi", "Moretti"};
// Kept apart from the German lists because a name can change sides: Andrea stands here among the
// male names but in VornamenW among the female ones.
inline const char* const VornamenSuedtirolW[] = {
    "Anna", "Maria", "Magdalena", "Theresa", "Lisa", "Verena", "Elisabeth", "Sara", "Giulia", "Chiara",
    "Francesca", "Alessia", "Martina", "Valentina", "Sofia", "Elena", "Greta", "Lena"};
inline const char* const VornamenSuedtirolM[] = {
    "Lukas", "Jakob", "Simon", "Manuel", "Matthias", "Florian", "Andreas", "Thomas", "Michael", "Stefan",
    "Luca", "Marco", "Matteo", "Lorenzo", "Alessandro", "Davide", "Francesco", "Andrea"};

// Repeated entries act as weights under a uniform draw: Dr., StD and OStR each fill one of the 16
// places, so each comes up in 1 of 16 draws.
inline const char* const Titel[] = {"", "", "", "", "", "", "", "", "Dr.", "", "", "", "StD", "", "OStR", ""};

// Street names only, without a house number.
inline const char* const Strassen[] = {"Schulstraße", "Am Schulzentrum", "Bahnhofstraße", "Lindenallee",
                                       "Goethestraße", "Schillerplatz", "Am Stadtpark", "Kirchweg"};

} // namespace platform::plannames
