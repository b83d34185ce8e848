/*
 * Holds the timetable of a run and puts its due rows on the playfield. The actor makers are looked
 * up by name once, at static initialisation, and the rows refer to them, so a spawn needs no
 * further lookup. Progress is kept in the game state and not here: SpawnStep reads SpawnClock,
 * which others advance, and moves SpawnIndex on. A game whose two counters are reset or restored
 * therefore goes on from the matching row.
 */
#include "shell/SpawnSchedule.h"

#include <stdexcept>
#include <string>

#include "actors/ActorClasses.h"

namespace velkaron {

namespace {

// The timetable's classes, made as the game makes them, from the one list of actor classes.
TSpriteClass Made(const char* className) {
    // An unknown name throws during static initialisation, where nothing can catch it, so a
    // misspelt or removed class ends the program at start-up and not in the middle of a game.
    const TSpriteClass make = GameActorClasses().Maker(className);
    if (!make) throw std::logic_error(std::string("no actor class ") + className);
    return make;
}

// These stand above the table because objects of one source file are initialised in the order of
// their definition, and the rows copy them. For the same reason the static initialisers of other
// files must not read the table, as the order between files is not fixed.
const TSpriteClass Meteor = Made("TMeteor");
const TSpriteClass Ship1 = Made("TEnemyShip1");
const TSpriteClass Ship2 = Made("TEnemyShip2");
const TSpriteClass Power = Made("TPower");
const TSpriteClass Repair = Made("TRepair");

}  // namespace

// clang-format off
const std::array<TSpawnEntry, 91> SpawnSchedule{{
    { 100, Meteor, 100,   0},  // 0
    { 120, Ship1,  180, -50},  // 1
    { 120, Ship1,  250,   0},  // 2
    { 120, Ship1,  320, -50},  // 3
    { 130, Meteor, 400, -20},  // 4
    { 140, Meteor, 550, -20},  // 5
    { 200, Meteor, 100, -20},  // 6
    { 210, Meteor, 250, -20},  // 7
    { 220, Ship2,  180, -50},  // 8
    { 230, Meteor, 400, -20},  // 9
    { 260, Meteor, 520, -20},  // 10
    { 280, Ship1,  250, -20},  // 11
    { 290, Meteor, 100, -20},  // 12
    { 320, Meteor, 150, -20},  // 13
    { 330, Ship1,  280, -50},  // 14
    { 350, Meteor, 400, -20},  // 15
    { 400, Ship1,  380, -50},  // 16
    { 440, Meteor, 570, -20},  // 17
    { 530, Meteor, 100, -20},  // 18
    { 600, Meteor, 250, -20},  // 19
    { 610, Meteor, 100, -20},  // 20
    { 615, Ship2,  200, -50},  // 21
    { 620, Meteor, 150, -20},  // 22
    { 630, Meteor, 400, -20},  // 23
    { 635, Ship1,  380, -50},  // 24
    { 640, Meteor, 570, -20},  // 25
    { 650, Meteor, 100, -20},  // 26
    { 670, Ship1,  100, -50},  // 27
    { 700, Meteor, 250, -20},  // 28
    { 720, Ship1,  400, -20},  // 29
    { 730, Meteor, 420, -20},  // 30
    { 740, Meteor, 500, -20},  // 31
    { 760, Meteor, 570, -20},  // 32
    { 780, Ship1,  100, -20},  // 33
    { 790, Meteor, 150, -20},  // 34
    { 810, Meteor, 290, -20},  // 35
    { 820, Ship2,  100, -50},  // 36
    { 830, Meteor, 320, -20},  // 37
    { 840, Ship2,  250, -50},  // 38
    { 850, Meteor, 500, -20},  // 39
    { 900, Ship2,  400, -50},  // 40
    { 920, Meteor,  50, -20},  // 41
    { 940, Meteor, 450, -20},  // 42
    { 980, Power,  250, -20},  // 43
    {1010, Meteor, 250, -20},  // 44
    {1020, Ship1,  150, -20},  // 45
    {1030, Ship2,  250, -20},  // 46
    {1040, Ship1,  350, -20},  // 47
    {1050, Meteor,  50, -20},  // 48
    {1060, Meteor, 550, -20},  // 49
    {1070, Meteor, 150, -20},  // 50
    {1080, Ship1,  220, -20},  // 51
    {1090, Meteor, 550, -20},  // 52
    {1100, Meteor, 650, -20},  // 53
    {1110, Ship1,   50, -20},  // 54
    {1120, Ship1,  550, -20},  // 55
    {1130, Meteor, 150, -20},  // 56
    {1140, Meteor, 300, -20},  // 57
    {1150, Meteor, 450, -20},  // 58
    {1150, Ship2,  150, -20},  // 59
    {1150, Ship2,  450, -20},  // 60
    {1160, Ship1,  250, -20},  // 61
    {1170, Meteor, 250, -20},  // 62
    {1180, Ship2,  250, -20},  // 63
    {1180, Ship1,  100, -20},  // 64
    {1200, Ship1,  200, -50},  // 65
    {1200, Ship1,  300,   0},  // 66
    {1200, Ship1,  400, -50},  // 67
    {1300, Meteor,  50, -20},  // 68
    {1310, Meteor, 100, -20},  // 69
    {1320, Meteor, 250, -20},  // 70
    {1330, Meteor, 250, -20},  // 71
    {1340, Meteor, 350, -20},  // 72
    {1350, Meteor, 450, -20},  // 73
    {1380, Ship2,  250, -20},  // 74
    {1400, Ship2,  250, -20},  // 75
    {1410, Ship2,  250, -20},  // 76
    {1420, Meteor, 150, -20},  // 77
    {1420, Meteor, 500, -20},  // 78
    {1440, Meteor, 350, -20},  // 79
    {1440, Power,  450, -20},  // 80
    {1460, Ship1,  100, -20},  // 81
    {1470, Ship1,  400, -20},  // 82
    {1490, Ship2,  350, -20},  // 83
    {1550, Ship1,   50, -40},  // 84
    {1550, Ship1,  150, -20},  // 85
    {1550, Ship1,  250, -40},  // 86
    {1550, Ship1,  350, -20},  // 87
    {1550, Ship1,  450, -40},  // 88
    {1550, Ship1,  550, -20},  // 89
    {1650, Repair, 200, -20},  // 90
}};
// clang-format on

void SpawnStep(TGameState& game, TSpriteEngine& engine) {
    // Several rows can fall due in one call: with SpawnIndex 1 and SpawnClock 120, rows 1 to 3 are
    // created and the loop stops at row 4, due at 130. A clock that has jumped ahead is caught up
    // the same way. The first row still ahead ends the loop, so a row placed out of time order
    // would hold back those behind it. An index below 0 or past the last row creates nothing.
    while (game.SpawnIndex >= 0 && game.SpawnIndex < static_cast<int>(SpawnSchedule.size()) &&
           SpawnSchedule[static_cast<std::size_t>(game.SpawnIndex)].Time <= game.SpawnClock) {
        const TSpawnEntry& row = SpawnSchedule[static_cast<std::size_t>(game.SpawnIndex)];
        TSprite& actor = row.ActorClass(engine);
        // The position is set after the maker has returned, so it replaces whatever the
        // constructor chose.
        actor.X = row.X;
        actor.Y = row.Y;
        // Moved on only after the actor exists: if the maker throws, the row stays due for the
        // next call.
        ++game.SpawnIndex;
    }
}

}  // namespace velkaron
