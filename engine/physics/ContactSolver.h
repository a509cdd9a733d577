#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <vector>

namespace engine {

// Bullet's sequential impulse solver, given only the bodies that touch something or are held by
// a constraint. Bullet's hands it every moving body, and one that touches nothing (a car riding
// on its wheel rays) only gets its forces, gravity and spin applied there, through a solver body
// of its own made, filled and read back. Such a body gets here the very arithmetic Bullet's
// gives it (the same library calls, the same sums in the same order), without the solver's pools.
class ContactSolver : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override;

    // How many bodies of the last group went to Bullet's solver, and how many were moved alone.
    int SolvedBodies() const { return solved_; }
    int FreeBodies() const { return free_; }

    // While set, each body moved alone is handed to `moved` at once, while its memory is at
    // hand, and the bodies given to Bullet's solver are kept in Solved() until the next
    // BeginStep. While not, the bodies moved alone are split over the shared job system.
    using Moved = void (*)(void* context, btRigidBody& body);
    void FollowFreeBodies(Moved moved, void* context) {
        moved_ = moved;
        movedContext_ = context;
    }
    void BeginStep() { solvedInStep_.clear(); }
    const std::vector<btCollisionObject*>& Solved() const { return solvedInStep_; }

private:
    // Bullet's convertBodies and writeBackBodies for one body that nothing touches.
    void MoveFree(btRigidBody& body, const btContactSolverInfo& info);

    std::vector<const btCollisionObject*> touched_;  // sorted
    std::vector<btCollisionObject*> rest_;
    std::vector<char> isAlone_;  // per body of the group, on several threads
    std::vector<btCollisionObject*> solvedInStep_;
    Moved moved_ = nullptr;
    void* movedContext_ = nullptr;
    int solved_ = 0;
    int free_ = 0;
};

}  // namespace engine
