/*
 * Clones the plain base component, whose only field is its owner.
 */
#include "Objects/GOComponent.h"

GOComponent* GOComponent::Clone(GameObject* owner)
{
    return new GOComponent(owner);
}
