#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <LinearMath/btAlignedObjectArray.h>

#include <vector>

namespace engine {

// Bullet's discrete world, whose island step (which bodies fall asleep, which wake, which the
// solver takes together) is taken in fewer passes when every moving body is an island of its own:
// no pair of moving bodies overlaps and no joint holds two of them, as with cars on wheel rays.
// Bullet then still unites, sorts and walks every body three times over; here one pass tags the
// bodies and settles their sleep, and the solver is handed the same bodies, contacts and joints
// in the same groups and order. When something joins two bodies, Bullet's own step runs.
class IslandWorld : public btDiscreteDynamicsWorld {
public:
    IslandWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {}

    void solveConstraints(btContactSolverInfo& info) override;
    // A step of the given length alone (no substeps) ends in one pass over the moving bodies
    // instead of three: each body's sleep rule, its motion state's pose and its forces cleared
    // together, as Bullet's passes leave them, the bodies split over the shared job system.
    int stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) override;
    void synchronizeMotionStates() override;
    void clearForces() override;

    // Steps whose islands were all single bodies, and steps that took Bullet's own way.
    int SingleIslandSteps() const { return singleSteps_; }
    int SharedIslandSteps() const { return sharedSteps_; }

protected:
    void calculateSimulationIslands() override;
    void updateActivationState(btScalar timeStep) override;

private:
    // Nothing unites two moving bodies into one island this step.
    bool AllSingle();
    // Bullet's island callback of the discrete world: islands gathered into batches of at
    // least the solver info's batch size (in contacts and joints) before they are solved.
    void SolveIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                     int manifoldCount, int islandId);
    void SolveBatch();
    void SettleBody(btRigidBody* body, btScalar timeStep);

    bool single_ = false;    // this step's islands are single bodies
    bool foldTail_ = false;  // the step's last passes may be one
    bool tailDone_ = false;  // and were: the motion states and forces are done
    int singleSteps_ = 0;
    int sharedSteps_ = 0;
    // Per step: the moving bodies in island order, those awake after the sleep rules, the
    // contacts the solver takes (sorted by island) and their islands.
    std::vector<btCollisionObject*> moving_;
    std::vector<int> awake_;
    btAlignedObjectArray<btPersistentManifold*> manifolds_;
    std::vector<int> manifoldIslands_;
    std::vector<int> constraintIslands_;
    btContactSolverInfo* info_ = nullptr;
    btAlignedObjectArray<btCollisionObject*> batchBodies_;
    btAlignedObjectArray<btPersistentManifold*> batchManifolds_;
    btAlignedObjectArray<btTypedConstraint*> batchConstraints_;
};

}  // namespace engine
