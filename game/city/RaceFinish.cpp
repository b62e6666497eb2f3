/*
 * Climbs from the trigger to the topmost object to find its Race, and from the touching collider
 * to the whole car, which Race compares with its own.
 */
#include "game/city/RaceFinish.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/Race.h"

using namespace engine;

void RaceFinish::OnTriggerEnter(Collider& other) {
    Object* root = GetObject();
    while (root->Parent()) root = root->Parent();
    auto* race = root->GetComponent<Race>();
    Object* body = other.GetObject();
    while (body->Parent()) body = body->Parent();
    if (race) race->FinishEnter(body);
}
