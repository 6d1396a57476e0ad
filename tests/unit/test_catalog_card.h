// The invented nodelist of the entry card's tests, in the catalog and in
// the browser.
#pragma once

#include <string>
#include <vector>

namespace catalog_card {

// A host name longer than any bounded text of the browser holds.
const std::string LongHost = std::string(250, 'h') + ".example.org";

inline std::vector<std::string> Nodelist() {
    return {
        ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374",
        "Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM",
        "Host,280,Hamburg_Net,Hamburg,Karl_Host,49-40-5550000,9600,CM",
        ",1,Alster_BBS,Hamburg,Yvonne_Alster,49-40-5550001,14400,CM,V32B",
        "Hub,100,Hub_Hamburg,Hamburg,Anton_Hub,49-40-5550002,9600,CM",
        ",101,Elbe_Box,Hamburg,Ida_Elbe,49-40-5550003,33600,V34,MO,INA:" + LongHost + ",IBN:24555,ITN,U,ENC,TXH",
        "Pvt,102,Secret_Box,Hamburg,Moritz_Pvt,-Unpublished-,9600,",
        "Host,281,Kiel_Net,Kiel,Bernd_Kiel,49-431-5550000,9600,CM",
        ",2,fido.kiel.example,Kiel,Carla_Kiel,49-431-5550001,9600,IBN,ITN:2323",
    };
}

}  // namespace catalog_card
