/*
 * Builds the table that ties class names to actor classes and hands out one shared copy. A new
 * actor class needs its own Add call here, under the string its ClassName returns.
 */
#include "actors/ActorClasses.h"

#include "actors/Backdrop.h"
#include "actors/Enemies.h"
#include "actors/Gunship.h"
#include "actors/Pickups.h"
#include "actors/Player.h"

namespace velkaron {

namespace {

TActorRegistry MakeRegistry() {
    TActorRegistry classes;
    classes.Add<TScrollBackground>("TScrollBackground");
    classes.Add<TPlanetSprite>("TPlanetSprite");
    classes.Add<TMeteor>("TMeteor");
    classes.Add<TEnemyShip1>("TEnemyShip1");
    classes.Add<TEnemyShip2>("TEnemyShip2");
    classes.Add<TEnemyTama>("TEnemyTama");
    classes.Add<TRepair>("TRepair");
    classes.Add<TPower>("TPower");
    classes.Add<TPlayerSprite>("TPlayerSprite");
    classes.Add<TTamaSprite>("TTamaSprite");
    classes.Add<TShipExplosion>("TShipExplosion");
    return classes;
}

}  // namespace

const TActorRegistry& GameActorClasses() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const TActorRegistry classes = MakeRegistry();
    return classes;
}

}  // namespace velkaron
