#include "orders/action_attack.h"

#include "game/missile.h"
#include "orders/animate.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unittype.h"

void PlayAttackScript(CUnit &unit)
{
	const CUnitAnimationSet *anims = unit.Type->Animations;
	if (anims && anims->Attack) {
		UnitShowAnimation(unit, anims->Attack);
	} else {
		FireMissile(unit);
	}
}
