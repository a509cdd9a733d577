#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class LoadContext;

struct FieldInfo {
    std::string name;
    std::string type;  // "int", "float", "ref:Train", "list<sound>", ... for the console and tools
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;  // throws FieldError
    std::function<nlohmann::json(const Component&)> write;
};

struct OperationInfo {
    std::string name;
    std::vector<std::string> arguments;  // argument types
    // Takes a JSON array of arguments; returns the result (null for none). Throws FieldError on
    // a wrong argument.
    std::function<nlohmann::json(Component&, const nlohmann::json&, LoadContext&)> call;
};

// One component type's schema: its name, how to make one, its fields and its public operations.
// The scene loader, the console and the inspector all read this one declaration.
class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(const std::string& fieldName) const {
        for (const FieldInfo& f : fields) {
            if (f.name == fieldName) {
                return &f;
            }
        }
        return nullptr;
    }
    const OperationInfo* FindOperation(const std::string& opName) const {
        for (const OperationInfo& op : operations) {
            if (op.name == opName) {
                return &op;
            }
        }
        return nullptr;
    }
};

}  // namespace engine
